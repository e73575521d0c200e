#pragma once

#include "platform/shell.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// A recording shell for tests: launches are logged instead of started, icons are a solid
// square (also at the ratio asked for), shortcut targets come from a table, and it installs itself
// for its lifetime.
class FakeShell final : public platform::Shell
{
public:
    FakeShell();
    ~FakeShell() override;

    FileIcon fileIcon(const QString& path, int ratio) override;
    bool drawsIconsOnAnyThread() const override { return iconsOnAnyThread; }
    QString shortcutTarget(const QString& path) override;
    ShortcutTarget resolveShortcut(const QString& path) override;
    QString dropPayload(const QString& text) const override;
    QString expandHome(const QString& path) const override;
    platform::LaunchResult launch(const QString& target) override;

    QStringList launched;                  // every target asked to launch, in order
    QHash<QString, QString> shortcuts;     // .lnk path -> target
    QHash<QString, QString> shortcutNames; // .lnk path -> the target's own name (a drive root)
    QHash<QString, QString> displayNames;  // path -> display name (default: the file name)
    QSet<QString> ownNames;  // paths whose display name is a name of its own (a desktop entry)
    bool failLaunch = false; // launches fail with `launchFailure`
    QString launchFailure = QStringLiteral("没有关联的程序");
    bool failIcon = false;         // icon capture fails
    bool failShortcut = false;     // shortcuts cannot be read
    bool iconsOnAnyThread = false; // as the freedesktop shell: icons on the GUI thread only
    QRgb iconColour = qRgba(0x11, 0x22, 0x33, 0xff);
};
