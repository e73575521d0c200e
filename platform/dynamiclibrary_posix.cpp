#include "dynamiclibrary.h"

#include "core/ondrelerror.h"

#include <QFile>
#include <dlfcn.h>

namespace platform {

DynamicLibrary DynamicLibrary::open(const QString& fileName)
{
    // RTLD_LOCAL: the library's symbols stay out of the way of everything loaded after it.
    void* handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw OndrelError(
            QStringLiteral("cannot load %1: %2").arg(fileName, QString::fromLocal8Bit(dlerror())));
    return DynamicLibrary(handle, fileName);
}

void* DynamicLibrary::resolve(const char* symbol) const
{
    return dlsym(m_handle, symbol);
}

QString httpClientLibraryName()
{
    return QStringLiteral("libcurl.so.4");
}

} // namespace platform
