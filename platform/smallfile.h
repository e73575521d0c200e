#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Reads a regular file whole, or nothing when it is not one, cannot be read or is larger than
// `limit`. Checking the kind first keeps a FIFO named like a shortcut from blocking the drop.
std::optional<QByteArray> readSmallFile(const QString& path, qsizetype limit);

} // namespace platform
