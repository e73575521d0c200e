/*
 * Loads a DLL and looks up its exports by name, turning a failed load into an OndrelError that
 * carries the system's message.
 */
#include "core/ondrelerror.h"
#include "dynamiclibrary.h"
#include "winhelpers.h"

namespace platform {

namespace {

QString lastErrorText()
{
    // Read before anything else, since a later API call may overwrite the thread's last error.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast; a length of 0 means no message, so the code is shown instead.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result = length ? QString::fromWCharArray(text, int(length)).trimmed()
                            : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return result;
}

} // namespace

DynamicLibrary DynamicLibrary::open(const QString& fileName)
{
    // The system's search order: the program's folder first, where the portable folder keeps
    // the library.
    HMODULE handle = LoadLibraryW(wide(fileName));
    if (!handle)
        throw OndrelError(QStringLiteral("cannot load %1: %2").arg(fileName, lastErrorText()));
    return DynamicLibrary(handle, fileName);
}

void* DynamicLibrary::resolve(const char* symbol) const
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), symbol));
}

QString httpClientLibraryName()
{
    return QStringLiteral("libcurl.dll");
}

} // namespace platform
