/*
 * Assembles a shortcut file in memory, with its numbers in little-endian order: a fixed header,
 * then the optional ID list, LinkInfo, strings and extra data. bytes() does the assembly and
 * writeTo() saves the result. The static item builders produce single entries, which idListOf()
 * joins into a value for idList. Sizes and offsets are computed from the pieces as they are built,
 * so the order in which pieces are appended is also what makes the offsets right.
 */
#include "lnkwriter.h"

#include <QFile>
#include <QStringEncoder>
#include <QtEndian>

namespace {

void put16(QByteArray& out, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    out.append(raw, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    out.append(raw, 4);
}

QByteArray utf16(const QString& text)
{
    QByteArray out;
    // QString already holds UTF-16, so a character outside the basic plane goes out as its two
    // surrogates.
    for (QChar c : text)
        put16(out, c.unicode());
    return out;
}

QByteArray zeroTerminated(const QByteArray& ansi)
{
    return ansi + '\0';
}

QByteArray zeroTerminated(const QString& text)
{
    QByteArray out = utf16(text);
    put16(out, 0);
    return out;
}

const char LinkClsid[16] = {'\x01', '\x14', '\x02', '\x00', '\x00', '\x00', '\x00', '\x00',
                            '\xC0', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x46'};

// A root item for "this computer" followed by the terminating empty item: what a real
// shortcut to a local file starts its ID list with.
const char MyComputerItem[22] = {'\x14', '\x00', '\x1F', '\x50', '\xE0', '\x4F', '\xD0', '\x20',
                                 '\xEA', '\x3A', '\x69', '\x10', '\xA2', '\xD8', '\x08', '\x00',
                                 '\x2B', '\x30', '\x30', '\x9D', '\x00', '\x00'};

// A VolumeID for a fixed drive with an empty label.
QByteArray volumeId()
{
    QByteArray out;
    // Four 32-bit fields take 16 bytes and the label's lone zero makes 17; the label offset 0x10
    // points at that zero.
    put32(out, 0x11); // size
    put32(out, 3);    // DRIVE_FIXED
    put32(out, 0x12345678);
    put32(out, 0x10); // label offset
    out.append('\0');
    return out;
}

} // namespace

LnkWriter LnkWriter::toPath(const QString& windowsPath)
{
    LnkWriter writer;
    // The array already ends with the empty item, so it is a complete list and does not go through
    // idListOf().
    writer.idList = QByteArray(MyComputerItem, sizeof MyComputerItem);
    QStringEncoder encoder("GB18030");
    writer.localBasePath = QByteArray(encoder.encode(windowsPath));
    bool ascii = true;
    for (QChar c : windowsPath)
        ascii = ascii && c.unicode() < 0x80;
    if (!ascii)
        writer.localBasePathUnicode = windowsPath;
    return writer;
}

QByteArray LnkWriter::myComputerItem()
{
    // Leaves off the two terminator bytes; inside a longer list they would end it before the items
    // that follow.
    return QByteArray(MyComputerItem, sizeof MyComputerItem - 2);
}

QByteArray LnkWriter::driveItem(char letter)
{
    // Type 0x2F (a fixed drive), then "X:\" padded with zeros to the 25-byte item.
    QByteArray item;
    put16(item, 25);
    item.append('\x2F');
    item.append(letter).append(":\\");
    // Size, type and "X:\" take 2 + 1 + 3 = 6 bytes, so 19 zeros follow.
    item.append(QByteArray(25 - item.size(), '\0'));
    return item;
}

QByteArray LnkWriter::fileItem(const QByteArray& shortName, const QString& longName, bool folder,
                               quint16 extensionVersion)
{
    QByteArray item;
    put16(item, 0); // size, filled in below
    item.append(folder ? '\x31' : '\x32');
    item.append('\0');
    put32(item, 0);                    // file size
    put32(item, 0x5A2B3C4D);           // modification time (FAT)
    put16(item, folder ? 0x10 : 0x20); // attributes
    item += zeroTerminated(shortName);
    // Keeps the extension block at an even offset: the fixed part is 14 bytes, so "AB.TXT" with
    // its zero ends at 21 and gets one byte of padding, while "A.TXT" ends at 20 and gets none.
    if (item.size() % 2)
        item.append('\0');
    // Below version 3 the long name is dropped and the item carries the short name alone.
    if (extensionVersion >= 3) {
        const quint16 extensionAt = quint16(item.size());
        QByteArray block;
        put16(block, 0); // size, filled in below
        put16(block, extensionVersion);
        put32(block, 0xBEEF0004);
        // The fixed fields before the long name grow with the version. Eight bytes are written so
        // far, so version 9 pads with 38 zeros up to 0x2E and version 3 with 12 up to 0x14.
        const int nameAt = extensionVersion >= 9   ? 0x2E
                           : extensionVersion == 8 ? 0x2A
                           : extensionVersion == 7 ? 0x26
                                                   : 0x14;
        block.append(QByteArray(nameAt - block.size(), '\0'));
        block += zeroTerminated(longName);
        put16(block, quint16(extensionAt)); // where the block starts inside its item
        // Patched last, so that the size counts the name and the trailing offset too.
        qToLittleEndian(quint16(block.size()), block.data());
        item += block;
    }
    qToLittleEndian(quint16(item.size()), item.data());
    return item;
}

QByteArray LnkWriter::unicodeFileItem(const QString& name, bool folder)
{
    QByteArray item;
    put16(item, 0);
    item.append(folder ? '\x35' : '\x36');
    item.append('\0');
    put32(item, 0);
    put32(item, 0x5A2B3C4D);
    put16(item, folder ? 0x10 : 0x20);
    // No padding is needed here: the name starts at byte 14 and takes an even number of bytes.
    item += zeroTerminated(name);
    qToLittleEndian(quint16(item.size()), item.data());
    return item;
}

QByteArray LnkWriter::idListOf(const QList<QByteArray>& items)
{
    QByteArray list;
    for (const QByteArray& item : items)
        list += item;
    // An empty list still yields this two-byte terminator.
    put16(list, 0);
    return list;
}

bool LnkWriter::writeTo(const QString& path) const
{
    QFile file(path);
    const QByteArray data = bytes();
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray LnkWriter::bytes() const
{
    QByteArray out;
    // Either form of the base path counts as local; with just the Unicode one set, the ANSI path
    // is written as an empty string.
    const bool hasLocal = localBasePath || localBasePathUnicode;
    quint32 flags = 0;
    flags |= idList ? 0x1 : 0;
    flags |= linkInfo ? 0x2 : 0;
    flags |= name ? 0x4 : 0;
    flags |= relativePath ? 0x8 : 0;
    flags |= workingDir ? 0x10 : 0;
    flags |= arguments ? 0x20 : 0;
    flags |= iconLocation ? 0x40 : 0;
    flags |= ansiStrings ? 0 : 0x80;
    // This raises a flag and nothing more: the LinkInfo bytes are still written while linkInfo is
    // true.
    flags |= forceNoLinkInfo ? 0x100 : 0;

    put32(out, 0x4C);
    out.append(LinkClsid, sizeof LinkClsid);
    put32(out, flags);
    // These 52 zero bytes follow 24 written ones, which makes the 76 (0x4C) announced as the
    // header size.
    for (int size : {4, 8, 8, 8, 4, 4, 4, 2, 2, 4, 4}) // attributes .. Reserved3
        out.append(QByteArray(size, '\0'));

    if (idList) {
        put16(out, quint16(idList->size()));
        out.append(*idList);
    }

    if (linkInfo) {
        // The two Unicode offsets widen the header from seven 32-bit fields to nine. A Unicode
        // network name does not, because its offset lives inside the network structure.
        const bool unicodeHeader = localBasePathUnicode || commonPathSuffixUnicode;
        const quint32 headerSize = unicodeHeader ? 0x24 : 0x1C;
        QList<QByteArray> pieces;
        quint32 volumeOffset = 0, localOffset = 0, networkOffset = 0, suffixOffset = 0;
        quint32 localUnicodeOffset = 0, suffixUnicodeOffset = 0;
        quint32 at = headerSize;
        // Queues a piece and returns its offset from the start of LinkInfo. For "C:\a.txt" the
        // header ends at 28, the volume takes 17 bytes, the path starts at 45 and takes 9, and the
        // empty suffix sits at 54, for a total of 55.
        auto piece = [&pieces, &at](const QByteArray& bytes) {
            const quint32 offset = at;
            pieces << bytes;
            at += quint32(bytes.size());
            return offset;
        };
        if (hasLocal) {
            volumeOffset = piece(volumeId());
            localOffset = piece(zeroTerminated(localBasePath.value_or(QByteArray())));
        }
        if (networkName) {
            const bool unicodeNet = networkNameUnicode.has_value();
            const quint32 netHeader = unicodeNet ? 0x1C : 0x14;
            QByteArray link;
            const QByteArray ansi = zeroTerminated(*networkName);
            // Needed up front because the size is the structure's first field. Offsets in here
            // count from the start of this structure, not of LinkInfo.
            const quint32 size =
                netHeader + quint32(ansi.size()) +
                (unicodeNet ? quint32(zeroTerminated(*networkNameUnicode).size()) : 0);
            put32(link, size);
            put32(link, 0); // flags
            put32(link, netHeader);
            put32(link, 0); // device name offset
            put32(link, 0); // provider type
            if (unicodeNet) {
                put32(link, netHeader + quint32(ansi.size()));
                put32(link, 0);
            }
            link += ansi;
            if (unicodeNet)
                link += zeroTerminated(*networkNameUnicode);
            networkOffset = piece(link);
        }
        suffixOffset = piece(zeroTerminated(commonPathSuffix));
        if (localBasePathUnicode)
            localUnicodeOffset = piece(zeroTerminated(*localBasePathUnicode));
        if (commonPathSuffixUnicode)
            suffixUnicodeOffset = piece(zeroTerminated(*commonPathSuffixUnicode));

        const quint32 infoFlags = (hasLocal ? 0x1 : 0) | (networkName ? 0x2 : 0);
        // Built after the last piece, when `at` has become the total size. Offsets of parts that
        // were not added stay zero.
        QList<quint32> header{at,          headerSize,    infoFlags,   volumeOffset,
                              localOffset, networkOffset, suffixOffset};
        if (unicodeHeader)
            header << localUnicodeOffset << suffixUnicodeOffset;
        for (quint32 value : std::as_const(header))
            put32(out, value);
        for (const QByteArray& bytes : std::as_const(pieces))
            out.append(bytes);
    }

    // The order must follow the flag bits 0x4 to 0x40, since the strings carry no tag of their
    // own. A string set to empty still writes a zero count, to match its flag.
    for (const auto* text : {&name, &relativePath, &workingDir, &arguments, &iconLocation}) {
        if (!*text)
            continue;
        QByteArray encoded;
        if (ansiStrings) {
            QStringEncoder encoder("GB18030");
            encoded = encoder.encode(**text);
        } else {
            encoded = utf16(**text);
        }
        // Counts UTF-16 units or ANSI bytes, without a terminator: "ab" in UTF-16 has count 2 and
        // 4 bytes of data.
        put16(out, quint16(ansiStrings ? encoded.size() : (*text)->size()));
        out.append(encoded);
    }

    if (environmentTarget || environmentTargetUnicode) {
        // The block has a fixed size, 8 + 260 + 520 = 788 (0x314) bytes, so both targets are cut
        // or padded with zeros to their fields.
        put32(out, 0x314);
        put32(out, 0xA0000001);
        QByteArray ansi = environmentTarget.value_or(QByteArray()).left(260);
        out += ansi + QByteArray(260 - ansi.size(), '\0');
        QByteArray unicode = utf16(environmentTargetUnicode.value_or(QString())).left(520);
        out += unicode + QByteArray(520 - unicode.size(), '\0');
    }
    out += extraData;
    return out;
}
