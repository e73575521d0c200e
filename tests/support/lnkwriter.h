#pragma once

#include <QByteArray>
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
    QByteArray extraData; // appended as is after StringData

    QByteArray bytes() const;
    // Writes bytes() to `path`; false when the file cannot be written.
    bool writeTo(const QString& path) const;
};
