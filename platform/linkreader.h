#pragma once
// The pieces of the shell link reader: a bounded window on the file's bytes, and the readers of
// the link's blocks (shelllink.cpp reads the header and the string data and calls them).
// Included only by the shell link files of this folder.

#include "shelllink.h"

#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <optional>

namespace platform::lnk {

// A LinkInfo header without the offsets of the Unicode strings.
inline constexpr quint32 LinkInfoHeaderWithoutUnicode = 0x1C;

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

    // ANSI bytes read in `codePage` (GB18030 when Qt knows no codec by that name).
    static QString decodeAnsi(QByteArrayView raw, const char* codePage = DefaultAnsiCodePage);
    // A lone surrogate becomes U+FFFD, as invalid bytes do in the ANSI strings: the path
    // must survive the trip to UTF-8 (file names, line.db) and back unchanged.
    static QString decodeUtf16(QByteArrayView raw);

private:
    QByteArrayView m_bytes;
};

// Offsets inside a structure point past its fixed header and inside the structure.
inline bool offsetInside(quint32 offset, quint32 headerSize, const Window& structure)
{
    return offset >= headerSize && offset < structure.size();
}

// A Unicode string at `offset` of `structure`, which starts past its header of `headerSize`;
// offset 0 means the structure has none (an empty string).
std::optional<QString> optionalUnicode(const Window& structure, quint32 offset, quint32 headerSize);

// The Unicode variant of a string wins when the link has one that is not empty.
inline LinkText preferUnicode(const LinkText& ansi, const QString& unicode)
{
    return unicode.isEmpty() ? ansi : LinkText::fromUnicode(unicode);
}

// Text in a fixed-size field: up to the first terminator, or the whole field without one.
QByteArrayView untilNul(QByteArrayView field);

// The LinkInfo structure: the local base path, the network share and the common path suffix
// go to `out`. False when the structure does not fit its own declarations.
bool readLinkInfo(const Window& info, ShellLinkInfo& out);

// The path the items of the LinkTargetIDList spell out; empty when they name no file-system
// path.
LinkPath readIdList(const Window& list);

// The extra data blocks from `at` to the end of the file (the environment-variable target).
void readExtraData(const Window& file, qint64 at, ShellLinkInfo& out);

} // namespace platform::lnk
