// The shell on Windows: the shell's own calls for launching, icons, display names and
// shortcuts.
#include "core/ondrelerror.h"
#include "droptext.h"
#include "launchfailure.h"
#include "shell.h"
#include "winhelpers.h"

#include <QDir>
#include <QFileInfo>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <QCoreApplication>
// The system image list's jumbo icons; commoncontrols.h needs commctrl.h before it.
#include <commctrl.h>
#include <commoncontrols.h>

#include <optional>

namespace platform {

namespace {

constexpr int IconSize = 32;

// The flags of the icon lookup: the ID list is given, and the large icon (no size flag), the
// display name, the type name, the attributes and the system image list index are asked for.
constexpr UINT FileInfoFlags = SHGFI_PIDL | SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME |
                               SHGFI_ATTRIBUTES | SHGFI_SYSICONINDEX;
static_assert(FileInfoFlags == 0x4F08);

// Owns what the shell hands out and frees it the way the shell wants.
struct IdList
{
    PIDLIST_ABSOLUTE pidl = nullptr;
    ~IdList() { CoTaskMemFree(pidl); }
};
struct IconHandle
{
    HICON icon = nullptr;
    ~IconHandle()
    {
        if (icon)
            DestroyIcon(icon);
    }
};
template <typename T> struct ComPtr
{
    T* p = nullptr;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
};

// The icon drawn into a 32-bit top-down DIB section filled with `background`. A bitmap
// compatible with the screen would come back empty below 32 bits per pixel, and premultiplied
// at 32.
std::optional<QImage> drawOn(HICON icon, QRgb background, int size)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; // negative: rows from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!memory || !bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        if (memory)
            DeleteDC(memory);
        return std::nullopt;
    }
    auto* pixels = static_cast<quint32*>(bits);
    for (int i = 0; i < size * size; ++i)
        pixels[i] = background & 0x00ffffff;
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Drawn at `size` whatever the system's icon size: the picture keeps that many pixels.
    const bool drawn = DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    QImage image;
    if (drawn) {
        image = QImage(size, size, QImage::Format_RGB32);
        for (int y = 0; y < size; ++y)
            memcpy(image.scanLine(y), pixels + y * size, size * 4);
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    if (!drawn)
        return std::nullopt;
    return image;
}

} // namespace

// The icon as `size` pixels square with straight alpha. It is drawn twice, over black and over
// white: where the two drawings differ the icon lets the background through, which gives every
// pixel's opacity for icons with an alpha channel and for the older ones with only a mask
// alike.
QImage iconPixels(HICON icon, int size)
{
    const auto black = drawOn(icon, qRgb(0, 0, 0), size);
    const auto white = drawOn(icon, qRgb(255, 255, 255), size);
    if (!black || !white)
        return {};
    QImage result(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const auto* b = reinterpret_cast<const QRgb*>(black->constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(white->constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Over black a pixel shows colour x alpha; over white that plus (1 - alpha) x 255.
            const int through = qMax(qMax(qRed(w[x]) - qRed(b[x]), qGreen(w[x]) - qGreen(b[x])),
                                     qBlue(w[x]) - qBlue(b[x]));
            const int alpha = qBound(0, 255 - through, 255);
            if (alpha == 0) {
                out[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            auto straight = [alpha](int premultiplied) {
                return qMin(255, (premultiplied * 255 + alpha / 2) / alpha);
            };
            out[x] =
                qRgba(straight(qRed(b[x])), straight(qGreen(b[x])), straight(qBlue(b[x])), alpha);
        }
    }
    return result;
}

namespace {

class WindowsShell final : public Shell
{
public:
    FileIcon fileIcon(const QString& path, int ratio) override
    {
        const QString native = QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
        ComApartment com;
        IdList item;
        const HRESULT parsed = SHParseDisplayName(wide(native), nullptr, &item.pidl, 0, nullptr);
        if (FAILED(parsed) || !item.pidl)
            throw OndrelError(QCoreApplication::translate("shell", "找不到文件：") + path);
        SHFILEINFOW info = {};
        if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item.pidl), 0, &info, sizeof info,
                            FileInfoFlags))
            throw OndrelError(QCoreApplication::translate("shell", "没有图标：") + path);
        IconHandle icon{info.hIcon};
        if (!icon.icon)
            throw OndrelError(QCoreApplication::translate("shell", "没有图标：") + path);
        FileIcon result;
        result.icon = iconPixels(icon.icon);
        if (result.icon.isNull())
            throw OndrelError(QCoreApplication::translate("shell", "没有图标：") + path);
        // The large icon holds 32 x 32 pixels only; the system image list's jumbo icons of the
        // same index are drawn from the file's biggest picture.
        if (ratio > 1) {
            ComPtr<IImageList> list;
            IconHandle jumbo;
            if (SUCCEEDED(SHGetImageList(SHIL_JUMBO, __uuidof(IImageList),
                                         reinterpret_cast<void**>(&list.p))) &&
                SUCCEEDED(list->GetIcon(info.iIcon, ILD_TRANSPARENT, &jumbo.icon)) && jumbo.icon)
                result.denseIcon = iconPixels(jumbo.icon, IconSize * ratio);
        }
        result.displayName = QString::fromWCharArray(info.szDisplayName);
        if (result.displayName.isEmpty())
            result.displayName = QFileInfo(path).fileName();
        return result;
    }

    // The shell's own calls, in a COM apartment of the calling thread (see ComApartment).
    bool drawsIconsOnAnyThread() const override { return true; }

    QString shortcutTarget(const QString& path) override
    {
        ComApartment com;
        ComPtr<IShellLinkW> link;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link.p))))
            throw OndrelError(QCoreApplication::translate("shell", "无法读取快捷方式：") + path);
        ComPtr<IPersistFile> file;
        if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))))
            throw OndrelError(QCoreApplication::translate("shell", "无法读取快捷方式：") + path);
        if (FAILED(file->Load(wide(QDir::toNativeSeparators(path)), STGM_READ)))
            throw OndrelError(QCoreApplication::translate("shell", "不是快捷方式：") + path);
        // The ID list first: the path the link stores as text loses every character outside
        // the ANSI code page.
        IdList target;
        if (SUCCEEDED(link->GetIDList(&target.pidl)) && target.pidl) {
            std::wstring buffer(32768, L'\0');
            if (SHGetPathFromIDListEx(target.pidl, buffer.data(), DWORD(buffer.size()),
                                      GPFIDL_DEFAULT))
                return QString::fromWCharArray(buffer.c_str());
        }
        wchar_t text[MAX_PATH + 1] = {};
        if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, 0)))
            return QString::fromWCharArray(text);
        return {};
    }

    QString dropPayload(const QString& text) const override
    {
        return platform::dropPayload(text, PathSyntax::Windows);
    }

    QString expandHome(const QString& path) const override
    {
        return platform::expandHome(path, QDir::homePath(), PathSyntax::Windows);
    }

    LaunchResult launch(const QString& target) override
    {
        if (target.isEmpty())
            return LaunchResult::failed(missingReason(target));
        // The shell's own separators: a stored path keeps the forward slashes it was dropped
        // with, which the shell does not read as a path everywhere.
        const QString what = looksLikeUrl(target) && !isRootedPath(target, PathSyntax::Windows)
                                 ? target
                                 : QDir::toNativeSeparators(target);
        ComApartment com;
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", wide(what), nullptr, nullptr, SW_SHOWNORMAL));
        // The shell has done all it will do by now: the result is known at once.
        if (result > 32)
            return LaunchResult::started();
        if (result == SE_ERR_FNF || result == SE_ERR_PNF)
            return LaunchResult::failed(missingReason(target));
        return LaunchResult::failed(startReason(target));
    }
};

} // namespace

Shell& systemShell()
{
    static WindowsShell s;
    return s;
}

} // namespace platform
