#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

// The code page ANSI text is read in when nothing better is known: 936 (GB18030, a superset of
// it), the code page of the launcher's users.
inline constexpr char DefaultAnsiCodePage[] = "GB18030";

// A string as a link stores it. UTF-16 text is exact; ANSI text is in the code page of the
// Windows that wrote the link, which the link does not record, so its bytes are kept and read
// in whichever code page the caller tries.
struct LinkText
{
    QString unicode; // the text, when the link stores it as UTF-16
    QByteArray ansi; // the bytes, when the link stores only ANSI text
    bool isUnicode = false;

    static LinkText fromUnicode(const QString& text) { return {text, {}, true}; }
    static LinkText fromAnsi(QByteArrayView bytes) { return {{}, bytes.toByteArray(), false}; }

    bool isEmpty() const { return isUnicode ? unicode.isEmpty() : ansi.isEmpty(); }
    // True when the ANSI bytes read differently in different code pages (not plain ASCII).
    bool dependsOnCodePage() const;
    bool endsWith(char ascii) const;
    bool startsWith(char ascii) const;
    // The text, ANSI bytes read in `codePage` (a codec name Qt knows; GB18030 when it knows
    // none by that name). Invalid bytes become U+FFFD.
    QString read(const char* codePage = DefaultAnsiCodePage) const;
};

// A path as a link records it, in pieces that are joined as they are.
struct LinkPath
{
    // Where in the link the path comes from; an environment-variable target still holds its
    // variables ("%windir%\notepad.exe").
    enum class Source
    {
        LinkInfo,
        IdList,
        Environment,
    };

    QList<LinkText> parts;
    Source source = Source::LinkInfo;

    bool isEmpty() const;
    bool dependsOnCodePage() const;
    QString read(const char* codePage = DefaultAnsiCodePage) const;
};

// What a Windows shortcut (".lnk", the Shell Link binary format) says about its target.
struct ShellLinkInfo
{
    quint32 linkFlags = 0;
    // From the link information (left empty when ForceNoLinkInfo says not to use it).
    LinkText localBasePath;    // e.g. "C:\Program Files\app.exe"
    LinkText networkName;      // e.g. "\\server\share" for a link to a network path
    LinkText commonPathSuffix; // appended to the base path or the share
    // The path the ID list spells out: a drive ("C:\") followed by folder and file names;
    // empty when the list names something else (a control panel item, a user folder, ...).
    LinkPath idListPath;
    // The target from the environment-variable block, e.g. "%windir%\system32\notepad.exe",
    // not expanded (which folder a variable names depends on the machine).
    LinkText environmentTarget;
    // The optional strings that follow the link information (ANSI ones read in
    // DefaultAnsiCodePage).
    QString name;
    QString relativePath;
    QString workingDir;
    QString arguments;
    QString iconLocation;

    // Where the link records a target, in the order the shell trusts them: the link
    // information, the ID list, the environment-variable block. Sources that name no
    // file-system path are left out.
    QList<LinkPath> targets() const;
    // The first of targets(), read in DefaultAnsiCodePage; empty when the link names no
    // file-system path (a link to a control panel item, a printer, ...). Environment
    // variables are left as they are.
    QString targetPath() const;
};

// Reads a shell link from raw file bytes. Returns nothing when the bytes are not a shell link
// or any structure that the link declares does not fit inside them. Every length and offset
// is checked before use, so any input is safe to pass.
std::optional<ShellLinkInfo> parseShellLink(QByteArrayView bytes);

// Shortcut files larger than this are not read at all.
inline constexpr qsizetype MaxShellLinkSize = 1024 * 1024;

} // namespace platform
