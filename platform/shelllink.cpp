#include "shelllink.h"

#include <QStringDecoder>
#include <QtEndian>

namespace platform {

namespace {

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

enum LinkInfoFlag : quint32
{
    VolumeIDAndLocalBasePath = 0x1,
    CommonNetworkRelativeLinkAndPathSuffix = 0x2,
};

constexpr quint32 LinkInfoHeaderWithoutUnicode = 0x1C;
constexpr quint32 LinkInfoHeaderWithUnicode = 0x24;
constexpr quint32 NetworkLinkHeaderWithoutUnicode = 0x14;

// A window on the file bytes. Every read names an offset relative to the window and fails
// (returns nothing) instead of reading past its end; offsets are 64-bit, so adding a 32-bit
// length to one never wraps.
class Window
{
public:
    explicit Window(QByteArrayView bytes) : m_bytes(bytes) {}

    qint64 size() const { return m_bytes.size(); }

    std::optional<Window> sub(qint64 at, qint64 length) const
    {
        if (at < 0 || length < 0 || at > size() || length > size() - at)
            return std::nullopt;
        return Window(m_bytes.sliced(at, length));
    }

    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at > size() - 2)
            return std::nullopt;
        return qFromLittleEndian<quint16>(m_bytes.data() + at);
    }

    std::optional<quint32> u32(qint64 at) const
    {
        if (at < 0 || at > size() - 4)
            return std::nullopt;
        return qFromLittleEndian<quint32>(m_bytes.data() + at);
    }

    QByteArrayView bytes(qint64 at, qint64 length) const { return m_bytes.sliced(at, length); }

    // A NUL-terminated ANSI string starting at `at`; the terminator must lie inside the window.
    std::optional<QString> ansiString(qint64 at) const
    {
        if (at < 0 || at >= size())
            return std::nullopt;
        const QByteArrayView rest = m_bytes.sliced(at);
        const qsizetype end = rest.indexOf('\0');
        if (end < 0)
            return std::nullopt;
        return decodeAnsi(rest.first(end));
    }

    // A string of 16-bit units ended by a 0 unit that lies inside the window.
    std::optional<QString> unicodeString(qint64 at) const
    {
        if (at < 0)
            return std::nullopt;
        for (qint64 end = at; end <= size() - 2; end += 2) {
            if (*u16(end) == 0)
                return decodeUtf16(bytes(at, end - at));
        }
        return std::nullopt;
    }

    static QString decodeAnsi(QByteArrayView raw)
    {
        QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            return QString::fromLatin1(raw);
        return decoder.decode(raw);
    }

    // A lone surrogate becomes U+FFFD, as invalid bytes do in the ANSI strings: the path
    // must survive the trip to UTF-8 (file names, line.db) and back unchanged.
    static QString decodeUtf16(QByteArrayView raw)
    {
        QString text(raw.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(raw.data() + 2 * i));
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                text[i] = QChar::ReplacementCharacter;
        }
        return text;
    }

private:
    QByteArrayView m_bytes;
};

// Offsets inside a structure point past its fixed header and inside the structure.
bool offsetInside(quint32 offset, quint32 headerSize, const Window& structure)
{
    return offset >= headerSize && offset < structure.size();
}

std::optional<QString> optionalUnicode(const Window& structure, quint32 offset, quint32 headerSize)
{
    if (offset == 0)
        return QString();
    if (!offsetInside(offset, headerSize, structure))
        return std::nullopt;
    return structure.unicodeString(offset);
}

// CommonNetworkRelativeLink: only the share name is needed for the target.
std::optional<QString> readNetworkName(const Window& link)
{
    const auto size = link.u32(0);
    if (!size || *size < NetworkLinkHeaderWithoutUnicode)
        return std::nullopt;
    const auto structure = link.sub(0, *size);
    if (!structure)
        return std::nullopt;
    const auto netNameOffset = structure->u32(8);
    if (!netNameOffset)
        return std::nullopt;
    // The Unicode offsets exist only when the ANSI name starts after a longer header.
    if (*netNameOffset > NetworkLinkHeaderWithoutUnicode) {
        const auto unicodeOffset = structure->u32(0x14);
        if (!unicodeOffset)
            return std::nullopt;
        if (*unicodeOffset != 0)
            return optionalUnicode(*structure, *unicodeOffset, 0x1C);
    }
    if (!offsetInside(*netNameOffset, NetworkLinkHeaderWithoutUnicode, *structure))
        return std::nullopt;
    return structure->ansiString(*netNameOffset);
}

bool readLinkInfo(const Window& info, ShellLinkInfo& out)
{
    const auto headerSize = info.u32(4);
    const auto flags = info.u32(8);
    const auto localBaseOffset = info.u32(16);
    const auto networkOffset = info.u32(20);
    const auto suffixOffset = info.u32(24);
    if (!headerSize || !flags || !localBaseOffset || !networkOffset || !suffixOffset)
        return false;
    const bool hasUnicode = *headerSize >= LinkInfoHeaderWithUnicode;
    if (*headerSize != LinkInfoHeaderWithoutUnicode && !hasUnicode)
        return false;
    if (*headerSize > info.size())
        return false;

    std::optional<quint32> localBaseOffsetUnicode = 0;
    std::optional<quint32> suffixOffsetUnicode = 0;
    if (hasUnicode) {
        localBaseOffsetUnicode = info.u32(28);
        suffixOffsetUnicode = info.u32(32);
        if (!localBaseOffsetUnicode || !suffixOffsetUnicode)
            return false;
    }

    if (*flags & VolumeIDAndLocalBasePath) {
        if (!offsetInside(*localBaseOffset, *headerSize, info))
            return false;
        const auto ansi = info.ansiString(*localBaseOffset);
        const auto unicode = optionalUnicode(info, *localBaseOffsetUnicode, *headerSize);
        if (!ansi || !unicode)
            return false;
        out.localBasePath = unicode->isEmpty() ? *ansi : *unicode;
    }
    if (*flags & CommonNetworkRelativeLinkAndPathSuffix) {
        if (!offsetInside(*networkOffset, *headerSize, info))
            return false;
        const auto name = readNetworkName(*info.sub(*networkOffset, info.size() - *networkOffset));
        if (!name)
            return false;
        out.networkName = *name;
    }
    // A link to a shell item that is no file has neither flag; its suffix means nothing.
    if (*flags & (VolumeIDAndLocalBasePath | CommonNetworkRelativeLinkAndPathSuffix)) {
        if (!offsetInside(*suffixOffset, *headerSize, info))
            return false;
        const auto ansi = info.ansiString(*suffixOffset);
        const auto unicode = optionalUnicode(info, *suffixOffsetUnicode, *headerSize);
        if (!ansi || !unicode)
            return false;
        out.commonPathSuffix = unicode->isEmpty() ? *ansi : *unicode;
    }
    return true;
}

} // namespace

QString ShellLinkInfo::targetPath() const
{
    if (!localBasePath.isEmpty())
        return localBasePath + commonPathSuffix;
    if (networkName.isEmpty())
        return {};
    if (commonPathSuffix.isEmpty() || networkName.endsWith(QLatin1Char('\\')) ||
        commonPathSuffix.startsWith(QLatin1Char('\\')))
        return networkName + commonPathSuffix;
    return networkName + QLatin1Char('\\') + commonPathSuffix;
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
        if (!idListSize || !file.sub(at + 2, *idListSize))
            return std::nullopt;
        at += 2 + *idListSize;
    }

    if (info.linkFlags & HasLinkInfo) {
        const auto size = file.u32(at);
        if (!size || *size < LinkInfoHeaderWithoutUnicode)
            return std::nullopt;
        const auto linkInfo = file.sub(at, *size);
        if (!linkInfo)
            return std::nullopt;
        ShellLinkInfo paths;
        if (!readLinkInfo(*linkInfo, paths))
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
        at += 2 + length;
    }
    // Extra data blocks may follow; nothing in them is needed for the target.
    return info;
}

} // namespace platform
