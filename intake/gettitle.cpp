#include "gettitle.h"

#include "core/ondrelerror.h"
#include "pagetext.h"
#include "platform/dynamiclibrary.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QThread>
#include <curl/curl.h>
#include <memory>
#include <uchardet/uchardet.h>

namespace intake {

namespace {

// A browser's User-Agent: some sites only serve their real page (and title) to browsers.
constexpr const char* kBrowserUserAgent =
    "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36(KHTML, like Gecko) "
    "Chrome/68.0.3440.106 Safari/537.36";

// The window does not respond while a page is fetched on the GUI thread; the cursor says so.
// Off it (a drop's lookup) the pending tile shows the lookup instead.
class BusyCursor
{
public:
    BusyCursor()
    {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        m_active = app && QThread::currentThread() == app->thread();
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_active = false;
};

// libcurl asks about once a second, and while data comes in, whether to go on.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* abandon = static_cast<const std::atomic<bool>*>(user);
    return abandon->load() ? 1 : 0;
}

// libcurl is loaded when the first web address is looked up, not when the launcher starts:
// with it come some 26 libraries (TLS, Kerberos, LDAP, SSH, IDN) that every start would map and
// relocate for a feature most starts never use. Only the headers are used at build time.
struct Curl
{
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    QString failure; // why libcurl could not be used; empty when it can
};

template <typename F>
bool resolve(const platform::DynamicLibrary& library, const char* name, F& function)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

Curl loadCurl()
{
    Curl api;
    std::optional<platform::DynamicLibrary> library;
    try {
        library = platform::DynamicLibrary::open(platform::httpClientLibraryName());
    } catch (const OndrelError& e) {
        api.failure = QStringLiteral("cannot load the HTTP client: %1").arg(e.message());
        return api;
    }
    if (!resolve(*library, "curl_global_init", api.global_init) ||
        !resolve(*library, "curl_easy_strerror", api.easy_strerror) ||
        !resolve(*library, "curl_easy_init", api.easy_init) ||
        !resolve(*library, "curl_easy_cleanup", api.easy_cleanup) ||
        !resolve(*library, "curl_easy_setopt", api.easy_setopt) ||
        !resolve(*library, "curl_easy_perform", api.easy_perform) ||
        !resolve(*library, "curl_easy_getinfo", api.easy_getinfo) ||
        !resolve(*library, "curl_slist_append", api.slist_append) ||
        !resolve(*library, "curl_slist_free_all", api.slist_free_all)) {
        api.failure =
            QStringLiteral("the HTTP client (%1) lacks a function").arg(library->fileName());
        return api;
    }
    const CURLcode rc = api.global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK)
        api.failure = QStringLiteral("cannot start the HTTP client: %1")
                          .arg(QString::fromUtf8(api.easy_strerror(rc)));
    return api;
}

// Loaded and initialised once, by whichever thread asks first (a function-local static).
const Curl& curl()
{
    static const Curl api = loadCurl();
    if (!api.failure.isEmpty())
        throw OndrelError(api.failure);
    return api;
}

struct Download
{
    QByteArray body;
    qsizetype cap = 0;
    bool capped = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* download = static_cast<Download*>(user);
    const size_t length = size * count;
    const qsizetype room = download->cap - download->body.size();
    if (qsizetype(length) <= room) {
        download->body.append(data, qsizetype(length));
        return length;
    }
    // A page of several GiB (or an endless one) must not fill the memory: keep what fits and
    // stop the transfer; the title of any real page lies near its start.
    download->body.append(data, room);
    download->capped = true;
    return CURL_WRITEFUNC_ERROR;
}

struct Response
{
    long status = 0;
    QByteArray body;
    QByteArray contentType; // the Content-Type header of the final answer, when it had one
};

enum class Headers
{
    ClientDefaults,
    BrowserOnly
};

class Easy
{
public:
    Easy() : m_handle(curl().easy_init())
    {
        if (!m_handle)
            throw OndrelError(QStringLiteral("cannot start the HTTP client"));
    }
    ~Easy() { curl().easy_cleanup(m_handle); }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;

    template <typename T> void set(CURLoption option, T value)
    {
        // An option this libcurl lacks (the protocol limits above all) must not be skipped
        // silently.
        const CURLcode rc = curl().easy_setopt(m_handle, option, value);
        if (rc != CURLE_OK)
            throw OndrelError(QStringLiteral("HTTP client option %1 refused: %2")
                                  .arg(int(option))
                                  .arg(QString::fromUtf8(curl().easy_strerror(rc))));
    }
    CURL* get() const { return m_handle; }

private:
    CURL* m_handle = nullptr;
};

Response fetch(const QByteArray& url, Headers headers, const TitleFetchLimits& limits)
{
    const Curl& api = curl();
    // Declared first so that it outlives the handle that points to it.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(nullptr, api.slist_free_all);
    Easy easy;
    Download download;
    download.cap = limits.maxBodyBytes;
    char error[CURL_ERROR_SIZE] = {};

    easy.set(CURLOPT_URL, url.constData());
    easy.set(CURLOPT_ERRORBUFFER, error);
    // Qt runs other threads; curl's signal-based resolver time-out is not safe among them.
    easy.set(CURLOPT_NOSIGNAL, 1L);
    easy.set(CURLOPT_FOLLOWLOCATION, 1L);
    easy.set(CURLOPT_MAXREDIRS, long(limits.maxRedirects));
    // A page could redirect to file:// or another scheme curl speaks; a title comes from the web.
    easy.set(CURLOPT_PROTOCOLS_STR, "http,https");
    easy.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    easy.set(CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeout.count()));
    easy.set(CURLOPT_TIMEOUT_MS, long(limits.totalTimeout.count()));
    // Said outright rather than left to the defaults: a title is only taken from the real site.
    easy.set(CURLOPT_SSL_VERIFYPEER, 1L);
    easy.set(CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl itself reads neither variable; the curl tool does, and users (and our tests)
    // trust their own certificates through them.
    QByteArray caBundle = qgetenv("CURL_CA_BUNDLE");
    if (caBundle.isEmpty())
        caBundle = qgetenv("SSL_CERT_FILE");
    if (!caBundle.isEmpty())
        easy.set(CURLOPT_CAINFO, caBundle.constData());
    easy.set(CURLOPT_WRITEFUNCTION, &onBody);
    easy.set(CURLOPT_WRITEDATA, static_cast<void*>(&download));
    if (limits.abandon) {
        easy.set(CURLOPT_XFERINFOFUNCTION, &onProgress);
        easy.set(CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(limits.abandon)));
        easy.set(CURLOPT_NOPROGRESS, 0L);
    }

    // Some servers compress their pages although nobody asked. libcurl decodes a compressed
    // answer only when an accepted encoding is set ("" = every one it supports); the header
    // that setting would add is removed again below, so the requests stay as they were.
    easy.set(CURLOPT_ACCEPT_ENCODING, "");
    QList<const char*> lines{"Accept-Encoding:"};
    if (headers == Headers::BrowserOnly) {
        // "Accept:" with no value removes curl's default Accept header: the request carries
        // the User-Agent alone (and the Host line that HTTP/1.1 needs).
        lines = {kBrowserUserAgent, "Accept:", "Accept-Encoding:"};
    }
    for (const char* line : std::as_const(lines)) {
        curl_slist* grown = api.slist_append(list.get(), line);
        if (!grown)
            throw OndrelError(QStringLiteral("out of memory"));
        if (!list)
            list.reset(grown);
    }
    easy.set(CURLOPT_HTTPHEADER, list.get());

    const CURLcode rc = api.easy_perform(easy.get());
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        throw AbandonedError(
            QStringLiteral("abandoned the fetch of %1").arg(QString::fromUtf8(url)));
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && download.capped)) {
        const QString reason =
            QString::fromUtf8(error[0] ? error : api.easy_strerror(rc)).trimmed();
        throw OndrelError(
            QStringLiteral("cannot fetch %1: %2").arg(QString::fromUtf8(url), reason));
    }
    Response response;
    api.easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &response.status);
    const char* contentType = nullptr;
    if (api.easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK &&
        contentType)
        response.contentType = QByteArray(contentType);
    response.body = std::move(download.body);
    return response;
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the bytes are read only when its result becomes a string.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

std::optional<QString> detectCharset(const QByteArray& bytes)
{
    std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                   &uchardet_delete);
    if (!detector)
        throw OndrelError(QStringLiteral("out of memory"));
    if (uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        throw OndrelError(QStringLiteral("the character-set detector failed"));
    uchardet_data_end(detector.get());
    const QString name = QString::fromLatin1(uchardet_get_charset(detector.get()));
    if (name.isEmpty())
        return std::nullopt;
    // The page decoder only knows one name for Chinese text; uchardet says GB18030 for it.
    if (name == QLatin1String("GB18030") || name == QLatin1String("GBK") ||
        name == QLatin1String("GB2312"))
        return QStringLiteral("GB2312");
    return name;
}

QString pageDecoder(const QByteArray& page, const QByteArray& contentType,
                    const std::optional<QString>& detectorAnswer)
{
    // What the page says of itself wins over a guess: the detector guesses badly on short
    // pages (a short GB2312 title comes out as WINDOWS-1252).
    if (const std::optional<DeclaredCharset> declared = declaredCharset(page, contentType)) {
        // Except a UTF-8 declaration that the bytes disprove: pages copied from a template
        // keep its <meta charset="utf-8"> over GB2312 text, and the detector's guess reads
        // them as their author saw them.
        if (declared->decoder != QLatin1String("UTF-8") ||
            declared->source == CharsetSource::ByteOrderMark || isValidUtf8(page) ||
            !detectorAnswer)
            return declared->decoder;
    }
    if (detectorAnswer && *detectorAnswer == QLatin1String("GB2312"))
        return QStringLiteral("GB18030");
    // Text that is valid UTF-8 beyond ASCII is UTF-8 by all odds: the detector, seeing only
    // the first body (an empty one, say), may have no answer or name a single-byte encoding.
    if (isValidUtf8(page))
        return QStringLiteral("UTF-8");
    // Without an answer, as the launcher always read such pages: as Chinese text.
    if (!detectorAnswer)
        return QStringLiteral("GB18030");
    // An ASCII first body says nothing about the bytes beyond ASCII.
    if (*detectorAnswer == QLatin1String("ASCII"))
        return QStringLiteral("UTF-8");
    return decoderForLabel(*detectorAnswer).value_or(QStringLiteral("UTF-8"));
}

QString titleFromPage(const QByteArray& page, const std::optional<QString>& detectorAnswer,
                      const QByteArray& contentType)
{
    const QString text = decodePage(page, pageDecoder(page, contentType, detectorAnswer));
    // The first <title> with a </title> after it on its line (a line ends at a line feed, not
    // at a carriage return, so a title split over lines is skipped), up to the line's last
    // </title>, so two titles on one line are read as one. A plain search, not a regular
    // expression: this runs on the intake's worker thread too.
    const QLatin1String open("<title>");
    const QLatin1String close("</title>");
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype from = at + open.size();
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), from);
        if (lineEnd < 0)
            lineEnd = text.size();
        const qsizetype end = QStringView(text).first(lineEnd).lastIndexOf(close);
        if (end >= from)
            return readableTitle(text.mid(from, end - from));
    }
    throw NoTitleError(QStringLiteral("the page has no title"));
}

QString titleFromBodies(const QByteArray& firstBody, const QByteArray& secondBody,
                        const QByteArray& contentType)
{
    return titleFromPage(secondBody, detectCharset(firstBody), contentType);
}

QString get_title(const QString& url)
{
    return get_title(url, TitleFetchLimits{});
}

QString get_title(const QString& url, const TitleFetchLimits& limits)
{
    const BusyCursor busy;
    QByteArray address = url.toUtf8();
    // The web-address test lets one final line feed through; no URL contains one.
    if (address.endsWith('\n'))
        address.chop(1);

    // The first fetch, with the client's own headers, only decides the decoding and whether
    // the page exists at all.
    const Response first = fetch(address, Headers::ClientDefaults, limits);
    if (first.status < 200 || first.status > 299)
        throw OndrelError(
            QStringLiteral("%1 answered with status %2").arg(url.trimmed()).arg(first.status));
    const std::optional<QString> answer = detectCharset(first.body);

    // The second fetch is read whatever its status: an error page's title is a title too.
    const Response second = fetch(address, Headers::BrowserOnly, limits);
    return titleFromPage(second.body, answer, second.contentType);
}

} // namespace intake
