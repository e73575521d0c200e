#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Files and folders that tests drop or launch. Both return whether they succeeded.

inline bool writeFile(const QString& path, const QByteArray& content = "content")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline bool createFolder(const QString& path)
{
    return QDir().mkpath(path);
}

// The built-in folder picture, for items stored straight into line.db.
inline QString folderIcon()
{
    return QStringLiteral(":/skn/images/文件夹.png");
}
