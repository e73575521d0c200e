// The extra data blocks at the end of a shell link; the environment-variable block is the one
// that names a target.
#include "linkreader.h"

namespace platform::lnk {

namespace {

constexpr quint32 EnvironmentVariableDataBlock = 0xA0000001;
constexpr qint64 EnvironmentBlockSize = 0x314;
constexpr qint64 EnvironmentAnsiAt = 8;
constexpr qint64 EnvironmentAnsiSize = 260;
constexpr qint64 EnvironmentUnicodeAt = EnvironmentAnsiAt + EnvironmentAnsiSize;
constexpr qint64 EnvironmentUnicodeSize = 520;

// UTF-16 text in a fixed-size field: up to the first 0 unit, or the whole field without one.
QString untilZeroUnit(QByteArrayView field)
{
    qsizetype end = 0;
    while (end + 2 <= field.size() && (field[end] != 0 || field[end + 1] != 0))
        end += 2;
    return Window::decodeUtf16(field.first(end));
}

} // namespace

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

} // namespace platform::lnk
