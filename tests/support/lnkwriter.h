#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Builds the bytes of a Windows shortcut (Shell Link binary format) from its parts, so tests
// make every shortcut they read themselves. Fields left unset are not written; the link flags
// follow from what is set. ANSI strings are given as raw bytes, exactly as they go to disk.
class LnkWriter
{
public:
    // A shortcut to `windowsPath` as Windows writes one for a local file: the ANSI base path
    // in code page 936, plus the Unicode variant when the path is not plain ASCII.
    static LnkWriter toPath(const QString& windowsPath);

    // ID list items as Windows writes them. A file entry carries its short (8.3) ANSI name
    // and, from `extensionVersion` 3 on (Windows XP), its long name in an extension block.
    static QByteArray myComputerItem();
    static QByteArray driveItem(char letter);
    static QByteArray fileItem(const QByteArray& shortName, const QString& longName,
                               bool folder = true, quint16 extensionVersion = 9);
    // A file entry whose only name is a UTF-16 one, without an extension block.
    static QByteArray unicodeFileItem(const QString& name, bool folder = true);
    // The items followed by the terminating empty item.
    static QByteArray idListOf(const QList<QByteArray>& items);

    std::optional<QByteArray> idList;            // raw ItemIDList, without its size field
    bool linkInfo = true;                        // write a LinkInfo structure at all
    std::optional<QByteArray> localBasePath;     // sets VolumeIDAndLocalBasePath
    std::optional<QString> localBasePathUnicode; // brings the 0x24-byte LinkInfo header
    QByteArray commonPathSuffix;                 // always written inside LinkInfo
    std::optional<QString> commonPathSuffixUnicode;
    std::optional<QByteArray> networkName; // sets CommonNetworkRelativeLinkAndPathSuffix
    std::optional<QString> networkNameUnicode;
    bool forceNoLinkInfo = false;
    // StringData, written in UTF-16 (IsUnicode) unless `ansiStrings` is set.
    std::optional<QString> name;
    std::optional<QString> relativePath;
    std::optional<QString> workingDir;
    std::optional<QString> arguments;
    std::optional<QString> iconLocation;
    bool ansiStrings = false;
    // An EnvironmentVariableDataBlock, written first in the extra data: the ANSI target and
    // its Unicode variant.
    std::optional<QByteArray> environmentTarget;
    std::optional<QString> environmentTargetUnicode;
    QByteArray extraData; // appended as is after StringData (and the block above)

    QByteArray bytes() const;
    // Writes bytes() to `path`; false when the file cannot be written.
    bool writeTo(const QString& path) const;
};
