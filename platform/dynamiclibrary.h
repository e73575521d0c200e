#pragma once

#include <QString>

namespace platform {

// A library of the system opened while the program runs, for a feature most runs never use:
// its dependencies are mapped only when it is first needed. Never closed, since the global
// state such a library keeps lives as long as the process. One implementation per operating
// system (dynamiclibrary_posix.cpp).
class DynamicLibrary
{
public:
    // Opens the library the system knows as `fileName`; throws OndrelError naming the file and
    // the system's reason when it cannot be loaded.
    static DynamicLibrary open(const QString& fileName);

    // The address of `symbol`, nullptr when the library lacks it.
    void* resolve(const char* symbol) const;

    const QString& fileName() const { return m_fileName; }

private:
    DynamicLibrary(void* handle, const QString& fileName) : m_handle(handle), m_fileName(fileName)
    {
    }

    void* m_handle = nullptr;
    QString m_fileName;
};

// The file name of the HTTP client library (libcurl, major version 4) on this system.
QString httpClientLibraryName();

} // namespace platform
