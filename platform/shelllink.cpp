// The shell link reader: the header and the string data, and what a link's texts and paths
// answer. The blocks between them are read in linkinfo.cpp, linkidlist.cpp and
// linkextradata.cpp, all inside the bounded window of linkreader.h.
#include "shelllink.h"

#include "linkreader.h"

namespace platform {

namespace {

using lnk::Window;

constexpr quint32 HeaderSize = 0x4C;
constexpr unsigned char LinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

enum LinkFlag : quint32
{
    HasLinkTargetIDList = 0x1,
    HasLinkInfo = 0x2,
    HasName = 0x4,
    HasRelativePath = 0x8,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
    ForceNoLinkInfo = 0x100,
};

bool allAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (quint8(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool LinkText::dependsOnCodePage() const
{
    return !isUnicode && !allAscii(ansi);
}

bool LinkText::endsWith(char ascii) const
{
    return isUnicode ? unicode.endsWith(QLatin1Char(ascii)) : ansi.endsWith(ascii);
}

bool LinkText::startsWith(char ascii) const
{
    return isUnicode ? unicode.startsWith(QLatin1Char(ascii)) : ansi.startsWith(ascii);
}

QString LinkText::read(const char* codePage) const
{
    if (isUnicode)
        return unicode;
    // A NUL cannot be part of a path: ANSI strings end at the first one when they are read,
    // and text is never longer than that.
    return Window::decodeAnsi(lnk::untilNul(ansi), codePage);
}

bool LinkPath::isEmpty() const
{
    for (const LinkText& part : parts) {
        if (!part.isEmpty())
            return false;
    }
    return true;
}

bool LinkPath::dependsOnCodePage() const
{
    for (const LinkText& part : parts) {
        if (part.dependsOnCodePage())
            return true;
    }
    return false;
}

QString LinkPath::read(const char* codePage) const
{
    QString text;
    for (const LinkText& part : parts)
        text += part.read(codePage);
    return text;
}

QList<LinkPath> ShellLinkInfo::targets() const
{
    QList<LinkPath> found;
    if (!localBasePath.isEmpty()) {
        found.append(LinkPath{{localBasePath, commonPathSuffix}});
    } else if (!networkName.isEmpty()) {
        LinkPath share{{networkName}};
        if (!commonPathSuffix.isEmpty() && !networkName.endsWith('\\') &&
            !commonPathSuffix.startsWith('\\'))
            share.parts << LinkText::fromAnsi("\\");
        share.parts << commonPathSuffix;
        found.append(share);
    }
    if (!idListPath.isEmpty())
        found.append(idListPath);
    if (!environmentTarget.isEmpty())
        found.append(LinkPath{{environmentTarget}, LinkPath::Source::Environment});
    return found;
}

QString ShellLinkInfo::targetPath() const
{
    const QList<LinkPath> all = targets();
    return all.isEmpty() ? QString() : all.first().read();
}

std::optional<ShellLinkInfo> parseShellLink(QByteArrayView bytes)
{
    const Window file(bytes);
    if (file.size() < HeaderSize || file.u32(0) != HeaderSize ||
        file.bytes(4, 16) != QByteArrayView(LinkClsid, sizeof LinkClsid))
        return std::nullopt;

    ShellLinkInfo info;
    info.linkFlags = *file.u32(20);
    qint64 at = HeaderSize;

    if (info.linkFlags & HasLinkTargetIDList) {
        const auto idListSize = file.u16(at);
        if (!idListSize)
            return std::nullopt;
        const auto list = file.sub(at + 2, *idListSize);
        if (!list)
            return std::nullopt;
        info.idListPath = lnk::readIdList(*list);
        at += 2 + *idListSize;
    }

    if (info.linkFlags & HasLinkInfo) {
        const auto size = file.u32(at);
        if (!size || *size < lnk::LinkInfoHeaderWithoutUnicode)
            return std::nullopt;
        const auto linkInfo = file.sub(at, *size);
        if (!linkInfo)
            return std::nullopt;
        ShellLinkInfo paths;
        if (!lnk::readLinkInfo(*linkInfo, paths))
            return std::nullopt;
        // With ForceNoLinkInfo the structure is still in the file but must not be used.
        if (!(info.linkFlags & ForceNoLinkInfo)) {
            info.localBasePath = paths.localBasePath;
            info.networkName = paths.networkName;
            info.commonPathSuffix = paths.commonPathSuffix;
        }
        at += *size;
    }

    const qint64 unitSize = (info.linkFlags & IsUnicode) ? 2 : 1;
    const std::pair<LinkFlag, QString*> strings[] = {
        {HasName, &info.name},
        {HasRelativePath, &info.relativePath},
        {HasWorkingDir, &info.workingDir},
        {HasArguments, &info.arguments},
        {HasIconLocation, &info.iconLocation},
    };
    for (const auto& [flag, target] : strings) {
        if (!(info.linkFlags & flag))
            continue;
        const auto count = file.u16(at);
        if (!count)
            return std::nullopt;
        const qint64 length = *count * unitSize;
        if (!file.sub(at + 2, length))
            return std::nullopt;
        const QByteArrayView raw = file.bytes(at + 2, length);
        *target = unitSize == 2 ? Window::decodeUtf16(raw) : Window::decodeAnsi(raw);
        // A counted string has no terminator; a writer that counts one in (Wine's does) must
        // not leave it at the end of a path.
        if (const qsizetype nul = target->indexOf(QChar(0)); nul >= 0)
            target->truncate(nul);
        at += 2 + length;
    }

    lnk::readExtraData(file, at, info);
    return info;
}

} // namespace platform
