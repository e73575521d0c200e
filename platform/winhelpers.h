#pragma once
// Small helpers shared by the Windows files of this folder; included only there.

#include <QImage>
#include <QString>

#include <objbase.h>
#include <windows.h>

namespace platform {

// A NUL-terminated wide string for the Windows API. On Windows wchar_t is UTF-16, as QString.
inline const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// COM for the lifetime of a call. The GUI thread already has an apartment (Qt's windows
// platform initialises OLE for drag and drop); a thread of another model keeps its own.
class ComApartment
{
public:
    ComApartment()
        : m_owned(
              SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {
    }
    ~ComApartment()
    {
        if (m_owned)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_owned;
};

// The icon as `size` pixels square (32 x 32 unless a denser screen asks for more) in
// QImage::Format_ARGB32 with straight alpha; null when it cannot be drawn.
QImage iconPixels(HICON icon, int size = 32);

} // namespace platform
