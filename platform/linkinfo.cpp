// The LinkInfo structure of a shell link: where the target lies on a local volume or a share.
#include "linkreader.h"

namespace platform::lnk {

namespace {

// The two bits are independent: a link may set both, so readLinkInfo tests each on its own instead
// of choosing one.
enum LinkInfoFlag : quint32
{
    VolumeIDAndLocalBasePath = 0x1,
    CommonNetworkRelativeLinkAndPathSuffix = 0x2,
};

constexpr quint32 LinkInfoHeaderWithUnicode = 0x24;
constexpr quint32 NetworkLinkHeaderWithoutUnicode = 0x14;

// CommonNetworkRelativeLink: only the share name is needed for the target.
std::optional<LinkText> readNetworkName(const Window& link)
{
    const auto size = link.u32(0);
    if (!size || *size < NetworkLinkHeaderWithoutUnicode)
        return std::nullopt;
    // Cutting the window to the declared size keeps the name offsets inside this structure; the
    // window passed in runs on to the end of the whole LinkInfo.
    const auto structure = link.sub(0, *size);
    if (!structure)
        return std::nullopt;
    const auto netNameOffset = structure->u32(8);
    if (!netNameOffset)
        return std::nullopt;
    // The Unicode offsets exist only when the ANSI name starts after a longer header.
    if (*netNameOffset > NetworkLinkHeaderWithoutUnicode) {
        // The size check above vouches for 0x14 bytes only, so this read can still fail, for
        // instance when the declared size is 0x16.
        const auto unicodeOffset = structure->u32(0x14);
        if (!unicodeOffset)
            return std::nullopt;
        if (*unicodeOffset != 0) {
            // Two 32-bit Unicode offsets follow the 0x14-byte header, so strings can start no
            // earlier than 0x14 + 8 = 0x1C.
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

} // namespace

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
    // A size between the two layouts is refused: 0x20 would cover the Unicode offset at 28 but not
    // the one at 32, which ends at 0x24.
    if (*headerSize != LinkInfoHeaderWithoutUnicode && !hasUnicode)
        return false;
    if (*headerSize > info.size())
        return false;

    // Zero is what optionalUnicode takes as "no string", so with the short header preferUnicode
    // falls back to the ANSI text.
    std::optional<quint32> localBaseOffsetUnicode = 0;
    std::optional<quint32> suffixOffsetUnicode = 0;
    if (hasUnicode) {
        localBaseOffsetUnicode = info.u32(28);
        suffixOffsetUnicode = info.u32(32);
        if (!localBaseOffsetUnicode || !suffixOffsetUnicode)
            return false;
    }

    // Results go to `out` as they are found, so a failure further down returns false with this
    // path already set.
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
        // Dereferencing the result of sub relies on the offsetInside check above: the offset is
        // below the window's size, so the remaining length is at least 1.
        const auto name = readNetworkName(*info.sub(*networkOffset, info.size() - *networkOffset));
        if (!name)
            return false;
        out.networkName = *name;
    }
    // A link to a shell item that is no file has neither flag; its suffix means nothing.
    if (*flags & (VolumeIDAndLocalBasePath | CommonNetworkRelativeLinkAndPathSuffix)) {
        // An empty suffix still needs a valid offset, one that points at a terminator; offset 0
        // fails here.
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

} // namespace platform::lnk
