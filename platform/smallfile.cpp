/*
 * Loads a small file into memory, testing the size limit both before and after the read.
 */
#include "smallfile.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

std::optional<QByteArray> readSmallFile(const QString& path, qsizetype limit)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    // Asking for limit + 1 bytes exposes a file that grew after the size check.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace platform
