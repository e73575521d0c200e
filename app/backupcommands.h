#pragma once

#include <QString>

// The command line's work on the copies of line.db (storage/backup.h). Each needs no display
// and returns the program's exit code.

// --backups: the copies in the data folder's backups/, newest first, one a line on stdout: the
// name (what --restore takes), the date and the item count, or why the copy cannot be read.
int listBackups(const QString& dataFolder);

// --restore FILE: puts the copy `given` (a path, or a name that --backups lists) back as the
// data folder's line.db, only while no launcher runs on the folder. `argc` and `argv` make the
// application object that the look for a running launcher needs.
int restoreBackup(int argc, char** argv, const QString& dataFolder, const QString& given);
