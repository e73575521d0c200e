// A drop's text through the payload conversion (in both path syntaxes), the web-address test and
// the folder-name rule: the steps that decide what a dropped text names. The launch target's
// URL test rides along.
#include "fuzzcheck.h"
#include "intake/weburl.h"
#include "platform/droptext.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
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

bool isFileUrl(QStringView line)
{
    return line.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

void checkPayload(const QString& text, platform::PathSyntax syntax)
{
    const QString payload = platform::dropPayload(text, syntax);

    QStringView single(text);
    if (single.endsWith(QLatin1String("\r\n")))
        single.chop(2);
    else if (single.endsWith(QLatin1Char('\n')) || single.endsWith(QLatin1Char('\r')))
        single.chop(1);
    const bool oneLine = !single.contains(QLatin1Char('\n')) && !single.contains(QLatin1Char('\r'));

    // A plain line stays as dropped, except that an existing rooted path loses its final line
    // end (as file managers send it).
    if (oneLine && !isFileUrl(text) && payload != text) {
        FUZZ_CHECK(text.startsWith(payload) && platform::isRootedPath(payload, syntax));
        FUZZ_CHECK(text.size() - payload.size() <= 2);
        FUZZ_CHECK(QFileInfo::exists(payload));
    }
    if (oneLine && payload != text)
        FUZZ_CHECK(platform::isRootedPath(payload, syntax));
    if (!oneLine) {
        // Several lines stay several lines (a file URL's "%0A" may add one: a name with a line
        // feed is a legal file name).
        FUZZ_CHECK(payload.count(QLatin1Char('\n')) >= text.count(QLatin1Char('\n')));
        // Without percent signs nothing decodes to a line break, so the lines pair up: each one
        // that is no file URL stays exactly as dropped.
        if (!text.contains(QLatin1Char('%'))) {
            const QStringList before = text.split(QLatin1Char('\n'));
            const QStringList after = payload.split(QLatin1Char('\n'));
            FUZZ_CHECK(before.size() == after.size());
            for (qsizetype i = 0; i < before.size(); ++i)
                FUZZ_CHECK(before[i] == after[i] || isFileUrl(before[i]));
        }
    }
    // A NUL would end the path early in every system call and name another file.
    if (!text.contains(QChar(0)))
        FUZZ_CHECK(!payload.contains(QChar(0)));
    FUZZ_CHECK(fuzz::isWellFormed(payload));
}

// A drive is never taken for a URL scheme, nor a rooted path of either syntax for a URL.
void checkLaunchTarget(const QString& text)
{
    if (platform::looksLikeUrl(text)) {
        FUZZ_CHECK(!platform::isRootedPath(text, platform::PathSyntax::Posix));
        FUZZ_CHECK(!platform::isRootedPath(text, platform::PathSyntax::Windows));
    }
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
    checkPayload(text, platform::PathSyntax::Posix);
    checkPayload(text, platform::PathSyntax::Windows);
    checkLaunchTarget(text);
    checkWebAddress(text);
    checkFolderName(text);
    return 0;
}
