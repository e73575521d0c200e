#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

// What a Windows shortcut (".lnk", the Shell Link binary format) says about its target.
// Strings come from the Unicode variants when the file has them; ANSI strings are read in
// code page 936 (GB18030, a superset of it), the code page of the launcher's users.
struct ShellLinkInfo
{
    quint32 linkFlags = 0;
    QString localBasePath;    // e.g. "C:\Program Files\app.exe"; empty when the link has none
    QString networkName;      // e.g. "\\server\share" for a link to a network path
    QString commonPathSuffix; // appended to the base path or the share
    // The optional strings that follow the link information.
    QString name;
    QString relativePath;
    QString workingDir;
    QString arguments;
    QString iconLocation;

    // The full path of the target as the shell reports it; empty when the link names no
    // file-system path (a link to a control panel item, a printer, ...).
    QString targetPath() const;
};

// Reads a shell link from raw file bytes. Returns nothing when the bytes are not a shell link
// or any structure that the link declares does not fit inside them. Every length and offset
// is checked before use, so any input is safe to pass.
std::optional<ShellLinkInfo> parseShellLink(QByteArrayView bytes);

// Shortcut files larger than this are not read at all.
inline constexpr qsizetype MaxShellLinkSize = 1024 * 1024;

} // namespace platform
