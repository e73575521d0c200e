#pragma once

#include "launchresult.h"

#include <QImage>
#include <QString>

namespace platform {

// What the launcher asks of the desktop shell. One implementation per operating system
// (shell_posix.cpp, shell_win.cpp), picked by the build; tests install a recording fake.
// Methods that can fail throw OndrelError with a message for the user.
class Shell
{
public:
    virtual ~Shell() = default;

    struct FileIcon
    {
        QImage icon;         // the file's large icon, exactly 32 x 32, QImage::Format_ARGB32
        QString displayName; // what the shell shows as the file's name
        // True when the display name is a name of its own (a desktop entry's Name) rather
        // than the file's name: it is shown whole, dots included.
        bool ownName = false;
        // The same icon drawn for a screen of the ratio asked for, exactly 32 x 32 times the
        // ratio, in the same format; null for a ratio of 1 and where the shell has no picture
        // beyond the 32 x 32 one.
        QImage denseIcon;
    };
    // The icon and display name the shell shows for an existing file; the icon also for a
    // screen of `ratio` device pixels per pixel (a whole number) when it is above 1.
    virtual FileIcon fileIcon(const QString& path, int ratio) = 0;
    // Whether fileIcon() may be called from a thread other than the GUI thread. Icons drawn
    // through QIcon (the freedesktop themes) may not.
    virtual bool drawsIconsOnAnyThread() const { return false; }
    // Sets up ahead of the first drop what the first icon would pay for (the icon theme and
    // its plug-ins, the file-type database), on the GUI thread: called once the window is idle
    // after its first frame. Nothing to set up by default.
    virtual void prepareForIcons() {}

    // The target path of a shortcut file; empty when the shortcut names no file-system path.
    // Throws when the file cannot be read as a shortcut at all.
    virtual QString shortcutTarget(const QString& path) = 0;

    struct ShortcutTarget
    {
        QString path; // as shortcutTarget() gives it
        // The name the target goes by when the last part of `path` is not it: a link to a
        // drive root ("C:\") that this machine keeps in a folder of another name. Empty when
        // the path's own name is right.
        QString displayName;
    };
    // The target of a shortcut file together with its name; throws as shortcutTarget() does.
    virtual ShortcutTarget resolveShortcut(const QString& path)
    {
        return {shortcutTarget(path), {}};
    }

    // Turns the plain text of a drop into the text the intake classifies: file URLs become
    // local paths, everything else stays exactly as dropped. Several lines stay several lines.
    virtual QString dropPayload(const QString& text) const = 0;

    // Expands a leading "~" to the user's home folder.
    virtual QString expandHome(const QString& path) const = 0;

    // Opens a target the way the desktop opens it (a program runs, a document opens in its
    // application, a web address in the browser). The result tells, at once or later from the
    // event loop, whether anything was opened, and if not why, in the user's language.
    virtual LaunchResult launch(const QString& target) = 0;
};

// The shell of this operating system.
Shell& systemShell();

// The shell the program uses: the system's unless a test installed another.
Shell& shell();
// Installs `replacement` (not owned) as the shell; nullptr restores the system's.
void setShell(Shell* replacement);

} // namespace platform
