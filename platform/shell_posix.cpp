// The shell on Linux and other POSIX desktops: freedesktop icon themes and desktop entries,
// xdg-open, and our own reader for Windows shortcuts (with Wine drive mapping).
#include "core/ondrelerror.h"
#include "desktopentry.h"
#include "droptext.h"
#include "icontheme.h"
#include "posixlaunch.h"
#include "shell.h"
#include "shelllink.h"
#include "smallfile.h"
#include "winelink.h"
#include "winepath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>

#include <optional>

namespace platform {

namespace {

constexpr int IconSize = 32;

QString nameOf(const QFileInfo& info)
{
    const QString name = QFileInfo(QDir::cleanPath(info.filePath())).fileName();
    return name.isEmpty() ? info.filePath() : name;
}

class PosixShell final : public Shell
{
public:
    FileIcon fileIcon(const QString& path, int ratio) override
    {
        const QFileInfo info(path);
        if (!info.exists())
            throw OndrelError(QCoreApplication::translate("shell", "找不到文件：") + path);
        if (!info.isReadable())
            throw OndrelError(QCoreApplication::translate("shell", "无法读取：") + path);
        prepareIconTheme();

        FileIcon result;
        result.displayName = nameOf(info);
        std::optional<QString> entryKey;
        if (info.isFile() && info.fileName().endsWith(QLatin1String(".desktop"))) {
            const auto bytes = readSmallFile(path, MaxDesktopEntrySize);
            if (!bytes)
                throw OndrelError(QCoreApplication::translate("shell", "无法读取：") + path);
            if (const auto entry = DesktopEntry::parse(*bytes)) {
                const QString locale = QLocale().name();
                const QString name = entry->localizedValue(QStringLiteral("Name"), locale);
                if (!name.isEmpty()) {
                    result.displayName = name;
                    result.ownName = true;
                }
                entryKey = entry->localizedValue(QStringLiteral("Icon"), locale);
            }
        }
        // Both sizes by the same road: the denser picture is the same icon, never another.
        auto draw = [&](int size) {
            QImage image = entryKey ? entryIcon(*entryKey, size) : QImage();
            return image.isNull() ? typeIcon(info, size) : image;
        };
        result.icon = draw(IconSize);
        if (result.icon.isNull())
            throw OndrelError(QCoreApplication::translate("shell", "没有图标：") + path);
        if (ratio > 1)
            result.denseIcon = draw(IconSize * ratio);
        return result;
    }

    void prepareForIcons() override
    {
        // The first icon drawn reads the theme's index, loads the SVG plug-in and the file-type
        // database: some tens of milliseconds a first drop would otherwise wait for.
        prepareIconTheme();
        typeIcon(QFileInfo(QCoreApplication::applicationFilePath()), IconSize);
        // A theme reads the index of each theme it falls back on only when a name first misses
        // in it; hicolor's is long (14 M instructions). A name that no theme has walks the whole
        // chain now, so the first drop of a common document (text-plain is hicolor's) does not.
        QIcon::fromTheme(QStringLiteral("ondrel-absent-icon")).isNull();
    }

    QString shortcutTarget(const QString& path) override { return resolveShortcut(path).path; }

    ShortcutTarget resolveShortcut(const QString& path) override
    {
        const auto bytes = readSmallFile(path, MaxShellLinkSize);
        if (!bytes)
            throw OndrelError(QCoreApplication::translate("shell", "无法读取快捷方式：") + path);
        const auto link = parseShellLink(*bytes);
        if (!link)
            throw OndrelError(QCoreApplication::translate("shell", "不是快捷方式：") + path);
        return resolveThroughWine(*link, winePrefixFromEnvironment(), qEnvironmentVariable("USER"),
                                  QLocale());
    }

    QString dropPayload(const QString& text) const override
    {
        return platform::dropPayload(text, PathSyntax::Posix);
    }

    QString expandHome(const QString& path) const override
    {
        return platform::expandHome(path, QDir::homePath(), PathSyntax::Posix);
    }

    LaunchResult launch(const QString& target) override { return launchOnPosix(target); }
};

} // namespace

Shell& systemShell()
{
    static PosixShell s;
    return s;
}

} // namespace platform
