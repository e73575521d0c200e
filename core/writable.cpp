/*
 * Tests a folder by creating a probe file there, which QTemporaryFile removes on return.
 */
#include "writable.h"

#include <QDir>
#include <QTemporaryFile>

bool canWriteIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ondrel-write-test-XXXXXX")));
    return probe.open();
}
