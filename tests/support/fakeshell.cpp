/*
 * Answers the program's shell calls from tables and switches that a test fills in, so no target is
 * really started and no real icon is read. Constructing the object registers it with
 * platform::setShell and destroying it clears that registration.
 */
#include "fakeshell.h"

#include "core/ondrelerror.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

FakeShell::FakeShell()
{
    platform::setShell(this);
}

FakeShell::~FakeShell()
{
    // Sets null rather than putting back a shell that was installed earlier.
    platform::setShell(nullptr);
}

platform::Shell::FileIcon FakeShell::fileIcon(const QString& path)
{
    if (failIcon)
        throw OndrelError(QStringLiteral("no icon for %1").arg(path));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(iconColour);
    return {image, displayNames.value(path, QFileInfo(path).fileName()), ownNames.contains(path)};
}

QString FakeShell::shortcutTarget(const QString& path)
{
    return shortcuts.value(path);
}

platform::Shell::ShortcutTarget FakeShell::resolveShortcut(const QString& path)
{
    return {shortcuts.value(path), shortcutNames.value(path)};
}

QString FakeShell::dropPayload(const QString& text) const
{
    // The same rule as the POSIX shell: a single file URL becomes its local path.
    if (text.startsWith(QLatin1String("file:")) && !text.trimmed().contains(QLatin1Char('\n')))
        return QUrl(text.trimmed()).toLocalFile();
    return text;
}

QString FakeShell::expandHome(const QString& path) const
{
    if (path.startsWith(QLatin1Char('~')))
        return QDir::homePath() + path.mid(1);
    return path;
}

bool FakeShell::launch(const QString& target, QString* reason)
{
    // Logged before the failure check, so a launch that is made to fail still appears in the list.
    launched.append(target);
    if (failLaunch) {
        if (reason)
            *reason = launchFailure;
        return false;
    }
    return true;
}
