// The LinkTargetIDList of a shell link: the target as a list of shell items.
// Shell items are not part of the published link format; their layout here follows the
// public descriptions of the shell item formats. Whatever an item holds, it is read inside its
// own bytes: an item that does not fit its description makes the ID list name no path, and
// the link stays readable through its other parts.
#include "linkreader.h"

namespace platform::lnk {

namespace {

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

} // namespace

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

} // namespace platform::lnk
