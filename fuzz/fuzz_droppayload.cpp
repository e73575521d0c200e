// A drop's text through the payload conversion, the web-address test and the folder-name rule:
// the three steps that decide what a dropped text names.
#include "fuzzcheck.h"
#include "intake/weburl.h"
#include "platform/shell.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

namespace {

// The web-address test written out by hand: the lower-case scheme, then one or more of the
// characters 0x24-0x5F and a-z; one final line feed is let through by the end anchor.
bool referenceWebAddress(const QString& text)
{
    QStringView rest(text);
    if (rest.endsWith(QLatin1Char('\n')))
        rest.chop(1);
    if (rest.startsWith(QLatin1String("https://")))
        rest = rest.sliced(8);
    else if (rest.startsWith(QLatin1String("http://")))
        rest = rest.sliced(7);
    else
        return false;
    if (rest.isEmpty())
        return false;
    for (const QChar c : rest) {
        const char16_t u = c.unicode();
        if (!((u >= 0x24 && u <= 0x5F) || (u >= u'a' && u <= u'z')))
            return false;
    }
    return true;
}

// The pattern the launcher has always used, with its overlapping alternatives; it backtracks
// badly on long failing texts, so it only judges short ones.
bool originalWebAddress(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^http[s]?://(?:[a-zA-Z]|[0-9]|[$-_@.&+]|(?:%[0-9a-fA-F][0-9a-fA-F]))+$"));
    return pattern.match(text).hasMatch();
}

void checkPayload(const QString& text)
{
    const QString payload = platform::systemShell().dropPayload(text);

    QStringView single(text);
    if (single.endsWith(QLatin1String("\r\n")))
        single.chop(2);
    else if (single.endsWith(QLatin1Char('\n')))
        single.chop(1);
    const bool oneLine = !single.contains(QLatin1Char('\n')) && !single.contains(QLatin1Char('\r'));
    const bool fileUrl = text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);

    // A plain line stays as dropped, except that an existing absolute path loses its final
    // line end (as file managers send it).
    if (oneLine && !fileUrl && payload != text) {
        FUZZ_CHECK(text.startsWith(payload) && payload.startsWith(QLatin1Char('/')));
        FUZZ_CHECK(text.size() - payload.size() <= 2);
        FUZZ_CHECK(QFileInfo::exists(payload));
    }
    if (oneLine && payload != text)
        FUZZ_CHECK(payload.startsWith(QLatin1Char('/')));
    // Several lines stay several lines (a file URL's "%0A" may add one: a name with a line
    // feed is a legal file name).
    if (!oneLine)
        FUZZ_CHECK(payload.count(QLatin1Char('\n')) >= text.count(QLatin1Char('\n')));
    // A NUL would end the path early in every system call and name another file.
    if (!text.contains(QChar(0)))
        FUZZ_CHECK(!payload.contains(QChar(0)));
    FUZZ_CHECK(fuzz::isWellFormed(payload));
}

void checkWebAddress(const QString& text)
{
    const bool web = intake::isWebAddress(text);
    FUZZ_CHECK(web == referenceWebAddress(text));
    if (text.size() <= 64)
        FUZZ_CHECK(web == originalWebAddress(text));
}

void checkFolderName(const QString& path)
{
    const QString name = intake::folderName(path);
    FUZZ_CHECK(name.isEmpty() == path.isEmpty());
    FUZZ_CHECK(path.endsWith(name));
    // Either the last part, free of separators, or the whole path.
    if (name != path)
        FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkPayload(text);
    checkWebAddress(text);
    checkFolderName(text);
    return 0;
}
