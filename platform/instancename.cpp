#include "instancename.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString instanceName(const QString& dataFolder)
{
    QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
#ifdef Q_OS_WIN
    // "C:\Ondrel" and "c:\ondrel" are one folder there.
    folder = folder.toCaseFolded();
#endif
    // A Unix socket's whole path must fit in 108 bytes (it lies in a runtime or temporary folder),
    // so the folder goes in as a hash: 128 bits of SHA-256 keep different folders apart.
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).left(16);
    return QStringLiteral("ondrel-") + QString::fromLatin1(hash.toHex());
}

} // namespace platform
