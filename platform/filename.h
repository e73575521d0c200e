#pragma once

#include <QString>

namespace platform {

// `name` made usable as one file name in a folder of this system: every character the file
// system forbids in a name, or reads as a separator, becomes '_'. A display name is outside
// input (a desktop entry's Name can hold "/", a Windows drive is called "Local Disk (C:)").
QString safeFileName(QString name);

} // namespace platform
