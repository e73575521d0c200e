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

    std::optional<quint8> u8(qint64 at) const
    {
        if (at < 0 || at >= size())
            return std::nullopt;
        return quint8(m_bytes[at]);
    }

    // The bytes of a NUL-terminated ANSI string starting at `at`, without the terminator; the
    // terminator must lie inside the window.
    std::optional<QByteArrayView> ansiBytes(qint64 at) const
    {
        if (at < 0 || at >= size())
            return std::nullopt;
        const QByteArrayView rest = m_bytes.sliced(at);
        const qsizetype end = rest.indexOf('\0');
        if (end < 0)
            return std::nullopt;
        return rest.first(end);
    }

    std::optional<LinkText> ansiString(qint64 at) const
    {
        const auto raw = ansiBytes(at);
        if (!raw)
            return std::nullopt;
        return LinkText::fromAnsi(*raw);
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

    static QString decodeAnsi(QByteArrayView raw, const char* codePage = DefaultAnsiCodePage)
    {
        QStringDecoder decoder(codePage, QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            decoder = QStringDecoder(DefaultAnsiCodePage, QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            return QString::fromLatin1(raw);
        // A lead byte at the very end would be held back for a next call that never comes;
        // a NUL after it makes the decoder report it (as U+FFFD) and is taken off again.
        QString text = decoder.decode(raw.toByteArray() + '\0');
        text.chop(1);
        return text;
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

// The Unicode variant of a string wins when the link has one that is not empty.
LinkText preferUnicode(const LinkText& ansi, const QString& unicode)
{
    return unicode.isEmpty() ? ansi : LinkText::fromUnicode(unicode);
}

// CommonNetworkRelativeLink: only the share name is needed for the target.
std::optional<LinkText> readNetworkName(const Window& link)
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
        if (*unicodeOffset != 0) {
            const auto unicode = optionalUnicode(*structure, *unicodeOffset, 0x1C);
            if (!unicode)
                return std::nullopt;
            return LinkText::fromUnicode(*unicode);
        }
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
        out.localBasePath = preferUnicode(*ansi, *unicode);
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
        out.commonPathSuffix = preferUnicode(*ansi, *unicode);
    }
    return true;
}

// ---- The ID list ----
// Shell items are not part of the published link format; their layout here follows the
// public descriptions of the shell item formats. Whatever an item holds, it is read inside its
// own bytes: an item that does not fit its description makes the ID list name no path, and
// the link stays readable through its other parts.

constexpr quint8 RootFolderItem = 0x1F;
constexpr quint8 ItemClassMask = 0x70;
constexpr quint8 VolumeItemClass = 0x20;
constexpr quint8 FileEntryItemClass = 0x30;
constexpr quint8 FileEntryUnicodeName = 0x04;
constexpr quint32 FileEntryExtensionSignature = 0xBEEF0004;
constexpr qint64 FileEntryNameAt = 14;
constexpr unsigned char MyComputerClsid[16] = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                               0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};

// The long name in a file entry's 0xBEEF0004 extension block starting at `at`, if there is one.
std::optional<QString> extensionLongName(const Window& item, qint64 at)
{
    const auto size = item.u16(at);
    const auto version = item.u16(at + 2);
    const auto signature = item.u32(at + 4);
    if (!size || !version || !signature || *signature != FileEntryExtensionSignature)
        return std::nullopt;
    const auto block = item.sub(at, *size);
    // Versions before 3 (Windows 2000) carry no long name; later ones put it after fields
    // that grew with the version.
    if (!block || *version < 3)
        return std::nullopt;
    const qint64 nameAt = *version >= 9 ? 0x2E : *version == 8 ? 0x2A : *version == 7 ? 0x26 : 0x14;
    auto name = block->unicodeString(nameAt);
    if (!name || name->isEmpty())
        return std::nullopt;
    return name;
}

// A file entry's name: the long Unicode name of its extension block where it has one, else
// its primary name (the 8.3 short name on NTFS, which still names the file).
std::optional<LinkText> fileEntryName(const Window& item, quint8 type)
{
    // A primary name without its terminator still leaves the long name to look for.
    LinkText primary;
    qint64 end = item.size();
    if (type & FileEntryUnicodeName) {
        if (const auto name = item.unicodeString(FileEntryNameAt)) {
            primary = LinkText::fromUnicode(*name);
            end = FileEntryNameAt + 2 * (name->size() + 1);
        }
    } else if (const auto name = item.ansiBytes(FileEntryNameAt)) {
        primary = LinkText::fromAnsi(*name);
        end = FileEntryNameAt + name->size() + 1;
        end += end % 2; // the extension starts on an even offset
    }
    // The item's last two bytes give where its extension starts; older items may lack that
    // pointer, and then the extension follows the name.
    std::optional<QString> longName;
    if (const auto at = item.u16(item.size() - 2); at && *at >= FileEntryNameAt)
        longName = extensionLongName(item, *at);
    if (!longName)
        longName = extensionLongName(item, end);
    if (longName)
        return LinkText::fromUnicode(*longName);
    if (primary.isEmpty())
        return std::nullopt;
    return primary;
}

// The volume item's drive, "C:\", when it names one.
std::optional<LinkText> driveName(const Window& item)
{
    const auto letter = item.u8(3);
    const auto colon = item.u8(4);
    const auto separator = item.u8(5);
    if (!letter || !colon || !separator || *colon != ':' || *separator != '\\' ||
        !((*letter >= 'A' && *letter <= 'Z') || (*letter >= 'a' && *letter <= 'z')))
        return std::nullopt;
    return LinkText::fromAnsi(item.bytes(3, 3));
}

// The path of the items: an optional "My Computer" root, a drive, then folders and the file.
// Anything else (a user folder as root, a control panel item, a delegate item) names no path
// that can be spelled out from the list alone.
LinkPath readIdList(const Window& list)
{
    LinkPath path{{}, LinkPath::Source::IdList};
    bool haveDrive = false;
    qint64 at = 0;
    while (true) {
        const auto size = list.u16(at);
        if (!size || *size == 1 || *size == 2)
            return {};
        if (*size == 0)
            break;
        const auto item = list.sub(at, *size);
        const auto type = item ? item->u8(2) : std::nullopt;
        if (!type)
            return {};
        if (!haveDrive && *type == RootFolderItem) {
            if (!path.parts.isEmpty() || item->size() < 20 ||
                item->bytes(4, 16) != QByteArrayView(MyComputerClsid, sizeof MyComputerClsid))
                return {};
        } else if (!haveDrive && (*type & ItemClassMask) == VolumeItemClass) {
            const auto drive = driveName(*item);
            if (!drive)
                return {};
            path.parts << *drive;
            haveDrive = true;
        } else if (haveDrive && (*type & ItemClassMask) == FileEntryItemClass) {
            const auto name = fileEntryName(*item, *type);
            if (!name)
                return {};
            if (path.parts.size() > 1)
                path.parts << LinkText::fromAnsi("\\");
            path.parts << *name;
        } else {
            return {};
        }
        at += *size;
    }
    return haveDrive ? path : LinkPath();
}

// ---- Extra data ----

constexpr quint32 EnvironmentVariableDataBlock = 0xA0000001;
constexpr qint64 EnvironmentBlockSize = 0x314;
constexpr qint64 EnvironmentAnsiAt = 8;
constexpr qint64 EnvironmentAnsiSize = 260;
constexpr qint64 EnvironmentUnicodeAt = EnvironmentAnsiAt + EnvironmentAnsiSize;
constexpr qint64 EnvironmentUnicodeSize = 520;

// Text in a fixed-size field: up to the first terminator, or the whole field without one.
QByteArrayView untilNul(QByteArrayView field)
{
    const qsizetype end = field.indexOf('\0');
    return end < 0 ? field : field.first(end);
}

QString untilZeroUnit(QByteArrayView field)
{
    qsizetype end = 0;
    while (end + 2 <= field.size() && (field[end] != 0 || field[end + 1] != 0))
        end += 2;
    return Window::decodeUtf16(field.first(end));
}

// Extra data is optional to everyone who reads a link: a block that does not fit ends the
// walk instead of rejecting the link.
void readExtraData(const Window& file, qint64 at, ShellLinkInfo& out)
{
    while (true) {
        const auto size = file.u32(at);
        const auto signature = file.u32(at + 4);
        if (!size || !signature || *size < 8)
            return;
        const auto block = file.sub(at, *size);
        if (!block)
            return;
        if (*signature == EnvironmentVariableDataBlock && block->size() >= EnvironmentBlockSize) {
            const LinkText ansi =
                LinkText::fromAnsi(untilNul(block->bytes(EnvironmentAnsiAt, EnvironmentAnsiSize)));
            const QString unicode =
                untilZeroUnit(block->bytes(EnvironmentUnicodeAt, EnvironmentUnicodeSize));
            out.environmentTarget = preferUnicode(ansi, unicode);
        }
        at += *size;
    }
}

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
    return Window::decodeAnsi(untilNul(ansi), codePage);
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
        info.idListPath = readIdList(*list);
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

    readExtraData(file, at, info);
    return info;
}

} // namespace platform
