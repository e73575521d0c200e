/*
 * Answers shell requests from tables and flags that a test sets on the object, so nothing on the
 * real desktop is read or started. Construction hands the object to the platform layer and
 * destruction hands over null, so code under test reaches it without being passed a reference.
 */
#include "fakeshell.h"

#include "core/ondrelerror.h"
#include "platform/droptext.h"

#include <QDir>
#include <QFileInfo>

FakeShell::FakeShell()
{
    platform::setShell(this);
}

FakeShell::~FakeShell()
{
    // Null replaces whatever was set, so overlapping instances don't restore one another.
    platform::setShell(nullptr);
}

platform::Shell::FileIcon FakeShell::fileIcon(const QString& path, int ratio)
{
    if (failIcon)
        throw OndrelError(QStringLiteral("no icon for %1").arg(path));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(iconColour);
    QImage dense;
    // At ratio 1 the dense image stays null; at ratio 2 it is 64x64.
    if (ratio > 1) {
        dense = QImage(32 * ratio, 32 * ratio, QImage::Format_ARGB32);
        dense.fill(iconColour);
    }
    return {image, displayNames.value(path, QFileInfo(path).fileName()), ownNames.contains(path),
            dense};
}

QString FakeShell::shortcutTarget(const QString& path)
{
    // An unknown path gives an empty string, and failShortcut has no effect here.
    return shortcuts.value(path);
}

platform::Shell::ShortcutTarget FakeShell::resolveShortcut(const QString& path)
{
    if (failShortcut)
        throw OndrelError(QStringLiteral("cannot read the shortcut %1").arg(path));
    return {shortcuts.value(path), shortcutNames.value(path)};
}

// Drops and "~" follow the rules of this system's own shell.
QString FakeShell::dropPayload(const QString& text) const
{
    return platform::dropPayload(text, platform::hostPathSyntax());
}

QString FakeShell::expandHome(const QString& path) const
{
    return platform::expandHome(path, QDir::homePath(), platform::hostPathSyntax());
}

// Settled at once, as the Windows shell's launches are.
platform::LaunchResult FakeShell::launch(const QString& target)
{
    // Logged before the outcome is chosen, so failed launches are listed too.
    launched.append(target);
    return failLaunch ? platform::LaunchResult::failed(launchFailure)
                      : platform::LaunchResult::started();
}
