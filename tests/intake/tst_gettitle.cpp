// Tests intake/gettitle.cpp (the title lookup over HTTP) and intake/pagetext.cpp (page decoding).
#include "core/ondrelerror.h"
#include "envoverride.h"
#include "httptestserver.h"
#include "intake/gettitle.h"
#include "intake/pagetext.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// "中文网页" and "中文" in GB2312, written out so the test does not lean on the decoder it checks.
const QByteArray kGbTitle = QByteArray::fromHex("d6d0cec4cdf8d2b3");
// The first four bytes of kGbTitle: each of these characters takes two bytes, so the cut falls
// between the second and the third character.
const QByteArray kGbShort = QByteArray::fromHex("d6d0cec4");
// What kGbShort yields when read as UTF-8. D6, D0, CE and C4 each open a two-byte sequence, and
// none is followed by a continuation byte, so each one alone becomes U+FFFD.
const QString kReplacement4 = QString(4, QChar::ReplacementCharacter);

// A GB2312 page long enough for the detector to recognise, which claims to be UTF-8.
QByteArray gbPage(const QByteArray& titleBytes = kGbTitle)
{
    // GB18030 is a superset of GB2312, so the simplified Chinese below comes out as the same bytes
    // a GB2312 encoder would give.
    QStringEncoder gb("GB18030");
    // titleBytes goes in raw while the body text is encoded here, so a caller can vary the title
    // and leave the bulk the detector judges by unchanged. The title must stay on one line,
    // because the lookup matches line by line.
    return "<html><head><meta charset=\"utf-8\"><title>" + titleBytes + "</title></head>\n<body>" +
           gb.encode(u"这是一个中文网页，页面的内容用简体中文书写。我们在这里放上足够多的汉字，"
                     u"以便字符集检测器能够认出它的编码。今天天气很好，我们去公园散步吧。"_s) +
           "</body></html>\n";
}

// Smallest page with a title. The markup is plain ASCII, so the title bytes may be in any of the
// ASCII-compatible encodings the rows use, and there is no line break unless the argument brings
// one.
QByteArray titled(const QByteArray& title)
{
    return "<html><title>" + title + "</title></html>";
}

// The last two members are the announced length and the amount of filler, which bodyIsCapped sets
// to 5 GiB and 64 MiB. Ordinary replies pass -1 and 0.
CannedReply ok(const QByteArray& body)
{
    return {200, {}, body, -1, 0};
}
CannedReply status(int code, const QByteArray& body)
{
    return {code, {}, body, -1, 0};
}
// The header line brings its own CRLF. The location goes in verbatim, so a row can give a relative
// path as well as a full address with another scheme.
CannedReply redirect(const QByteArray& location)
{
    return {302, "Location: " + location + "\r\n", {}, -1, 0};
}

// Short bounds: the failing cases must not wait for the program's 20 seconds.
intake::TitleFetchLimits shortLimits()
{
    // Only the two timeouts change; the body cap keeps the default of TitleFetchLimits.
    intake::TitleFetchLimits limits;
    limits.connectTimeout = 2s;
    limits.totalTimeout = 2s;
    return limits;
}

} // namespace

// Qt Test runs the private slots in declaration order and calls each test once per row of its
// _data partner. The first group feeds bytes or strings straight to the decoding functions; the
// second, from lookup on, drives get_title against a live local server.
class TestGetTitle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void titleFromBodies_data();
    void titleFromBodies();
    void decodingFollowsTheAnswer_data();
    void decodingFollowsTheAnswer();
    void declaredEncodingWins_data();
    void declaredEncodingWins();
    void characterReferences_data();
    void characterReferences();
    void detector_data();
    void detector();

    void lookup_data();
    void lookup();
    void secondRequestCarriesOnlyTheUserAgent();
    void unreachableServerFails_data();
    void unreachableServerFails();
    void bodyIsCapped_data();
    void bodyIsCapped();
    void busyCursorWhileFetching_data();
    void busyCursorWhileFetching();
    void certificates_data();
    void certificates();
};

void TestGetTitle::initTestCase()
{
    // A proxy set in the environment must not stand between us and 127.0.0.1.
    qputenv("no_proxy", "*");
    // A client may consult either spelling, so both are set; the value * exempts every host from
    // the proxy.
    qputenv("NO_PROXY", "*");
}

void TestGetTitle::titleFromBodies_data()
{
    // The first body only decides the encoding; the title is taken from the second. Where found is
    // false an exception is expected and the title column is not looked at.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("title");

    const QByteArray ascii = "<html><body>plain ASCII text</body></html>";
    QTest::newRow("GB2312 bytes read as GBK despite a UTF-8 meta tag")
        << gbPage() << gbPage() << true << u"中文网页"_s;
    // The ASCII first body leads to UTF-8, and the second body is not examined again, so its
    // GB2312 bytes turn into four replacement characters.
    QTest::newRow("GB2312 title read as UTF-8 after an ASCII first body")
        << ascii << gbPage(kGbShort) << true << kReplacement4;
    // With nothing to examine the detector gives no answer, and no answer means GBK.
    QTest::newRow("empty first body reads GBK")
        << QByteArray() << titled(kGbShort) << true << u"中文"_s;
    QTest::newRow("ASCII first body reads UTF-8")
        << ascii << titled(u"中文 Grüße"_s.toUtf8()) << true << u"中文 Grüße"_s;
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // written in one piece, the b would become part of the escape.
    QTest::newRow("invalid UTF-8 byte becomes U+FFFD") << ascii
                                                       << titled("a\xff"
                                                                 "b")
                                                       << true << u"a\uFFFDb"_s;
    // FF is no lead byte in GBK, so it is replaced by itself and the b after it survives.
    QTest::newRow("invalid GBK byte becomes U+FFFD") << QByteArray()
                                                     << titled("a\xff"
                                                               "b")
                                                     << true << u"a\uFFFDb"_s;
    // No single line holds both the opening and the closing tag of the first title, so the search
    // moves on to the next line.
    QTest::newRow("title split over two lines skipped for a later one-line title")
        << ascii << QByteArray("<title>first\nline</title>\n<title>second</title>") << true
        << u"second"_s;
    // The match runs from the first opening tag to the last closing tag on the line, which leaves
    // the inner tags in the text.
    QTest::newRow("two titles on one line read as one")
        << ascii << QByteArray("<title>a</title> <title>b</title>") << true
        << u"a</title> <title>b"_s;
    QTest::newRow("title on a later line")
        << ascii << QByteArray("<html>\n<head>\n<title>Later</title>\n") << true << u"Later"_s;
    QTest::newRow("blanks at both ends removed")
        << ascii << titled("  spaced \t") << true << u"spaced"_s;
    QTest::newRow("character references decoded")
        << ascii << titled("A &amp; B &#20013;") << true << u"A & B 中"_s;
    // A lone CR does not end a line for the search, so the title is still found; the CR is then
    // replaced in the result.
    QTest::newRow("CR inside the title becomes a blank")
        << ascii << titled("a\rb") << true << u"a b"_s;
    QTest::newRow("CRLF after the title")
        << ascii << QByteArray("<title>x</title>\r\n") << true << u"x"_s;
    // An empty title counts as found and returns an empty string, whereas a page without a title
    // throws. The null QString compares equal to an empty one.
    QTest::newRow("empty title is a title") << ascii << titled("") << true << QString();

    // This row and the next two pin that the tags are matched literally: lower case, no
    // attributes, no blanks.
    QTest::newRow("upper-case tags no match")
        << ascii << QByteArray("<TITLE>x</TITLE>") << false << QString();
    QTest::newRow("tag with attributes no match")
        << ascii << QByteArray("<title lang=\"en\">x</title>") << false << QString();
    QTest::newRow("blank inside the tag no match")
        << ascii << QByteArray("<title >x</title >") << false << QString();
    QTest::newRow("only a split title no match")
        << ascii << QByteArray("<title>a\nb</title>") << false << QString();
    QTest::newRow("page without a title") << ascii << ascii << false << QString();
    QTest::newRow("empty second body") << ascii << QByteArray() << false << QString();
}

void TestGetTitle::titleFromBodies()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, found);
    QFETCH(QString, title);

    // A missing title is reported by throwing OndrelError, not by returning an empty string, which
    // is reserved for an empty title element.
    if (found)
        QCOMPARE(intake::titleFromBodies(first, second), title);
    else
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::titleFromBodies(first, second));
}

void TestGetTitle::decodingFollowsTheAnswer_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("title");

    // The same two characters in two encodings, so a row shows from the text alone which decoder
    // was used.
    const QByteArray gb = titled(kGbShort);
    const QByteArray utf8 = titled(u"中文"_s.toUtf8());
    QTest::newRow("GB2312 reads GBK") << true << u"GB2312"_s << gb << u"中文"_s;
    // answered is false, so the answer column is ignored and the detector argument becomes
    // nullopt.
    QTest::newRow("no answer reads GBK") << false << QString() << gb << u"中文"_s;
    // GB18030 extends GBK, so for these bytes both decoders give the same text; the row fixes the
    // text, not which of the two was chosen.
    QTest::newRow("lower-case gb2312 reads GB18030") << true << u"gb2312"_s << gb << u"中文"_s;
    QTest::newRow("GB18030 reads GB18030") << true << u"GB18030"_s << gb << u"中文"_s;
    // The encodings other than Chinese the detector names, read as it names them.
    const auto encoded = [](const char* encoding, const QString& text) {
        // Qt's built-in converters cover the UTF encodings and Latin-1; names such as Big5 depend
        // on the Qt build having ICU support.
        QStringEncoder encoder(encoding);
        return titled(encoder.encode(text));
    };
    QTest::newRow("Big5") << true << u"BIG5"_s << encoded("Big5", u"中文網頁"_s) << u"中文網頁"_s;
    QTest::newRow("Shift_JIS") << true << u"SHIFT_JIS"_s << encoded("Shift_JIS", u"日本語"_s)
                               << u"日本語"_s;
    QTest::newRow("EUC-KR") << true << u"EUC-KR"_s << encoded("EUC-KR", u"한국어"_s) << u"한국어"_s;
    // The en dash makes the difference: windows-1252 stores it as 0x96, which strict Latin-1 would
    // read as a control character.
    QTest::newRow("Latin-1 as windows-1252")
        << true << u"ISO-8859-1"_s << encoded("windows-1252", u"Grüße – café"_s)
        << u"Grüße – café"_s;
    QTest::newRow("Windows-1251") << true << u"WINDOWS-1251"_s
                                  << encoded("windows-1251", u"Привет"_s) << u"Привет"_s;
    // FF cannot occur in UTF-8 and so becomes U+FFFD; a fallback to Latin-1 would have shown ÿ
    // instead.
    QTest::newRow("a name no decoder knows reads UTF-8")
        << true << u"X-NO-SUCH-CHARSET"_s << titled("a\xff") << u"a\uFFFD"_s;
    // This guess is not followed: read as windows-1252, the six UTF-8 bytes would come out as six
    // separate characters instead of two Chinese ones.
    QTest::newRow("WINDOWS-1252 reads UTF-8") << true << u"WINDOWS-1252"_s << utf8 << u"中文"_s;
}

void TestGetTitle::decodingFollowsTheAnswer()
{
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    QFETCH(QByteArray, page);
    QFETCH(QString, title);

    // Keeps "no answer" apart from an answer that is an empty string.
    const std::optional<QString> detector =
        answered ? std::optional<QString>(answer) : std::nullopt;
    QCOMPARE(intake::titleFromPage(page, detector), title);
}

void TestGetTitle::declaredEncodingWins_data()
{
    // The value of the Content-Type header; an empty one stands for a reply that names no type.
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer"); // the detector's guess about the first body
    QTest::addColumn<QString>("title");

    QStringEncoder gb("GB18030");
    const QByteArray gbTitle = gb.encode(u"中文"_s);
    QStringEncoder sjis("Shift_JIS");
    const QByteArray sjisTitle = sjis.encode(u"日本語"_s);
    QStringEncoder cp1252("windows-1252");
    const QByteArray cafe = cp1252.encode(u"Café"_s);

    // A short GB2312 title is guessed as WINDOWS-1252; the page's own word settles it.
    QTest::newRow("charset in Content-Type beats a wrong guess")
        << QByteArray("text/html; charset=GB2312") << titled(gbTitle) << true << u"WINDOWS-1252"_s
        << u"中文"_s;
    QTest::newRow("quoted charset in Content-Type")
        << QByteArray("text/html; charset=\"shift_jis\"") << titled(sjisTitle) << true
        << u"WINDOWS-1252"_s << u"日本語"_s;
    // The header is present but names no charset, so the meta tag is consulted next.
    QTest::newRow("meta charset beats a wrong guess")
        << QByteArray("text/html") << "<meta charset=\"gbk\"><title>" + gbTitle + "</title>" << true
        << u"WINDOWS-1252"_s << u"中文"_s;
    // Tag and attribute names are in upper case here: the search for a declaration ignores case,
    // unlike the search for the title tag.
    QTest::newRow("meta http-equiv content charset")
        << QByteArray()
        << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
           "charset=Shift_JIS\">\n<title>" +
               sjisTitle + "</title>"
        << false << QString() << u"日本語"_s;
    // Byte E9 is é in windows-1252 but an incomplete sequence in UTF-8, so obeying the meta tag or
    // the guess would give U+FFFD in place of the last letter.
    QTest::newRow("Content-Type beats meta")
        << QByteArray("text/html;charset=windows-1252")
        << "<meta charset=\"utf-8\"><title>" + cafe + "</title>" << true << u"UTF-8"_s << u"Café"_s;
    // 0x93 and 0x94 are curly quotation marks in windows-1252 and control characters in strict
    // Latin-1. No split literal is needed, since q is not a hex digit.
    QTest::newRow("declared Latin-1 reads as windows-1252")
        << QByteArray("text/html; charset=iso-8859-1") << titled("\x93quoted\x94") << true
        << u"ASCII"_s << u"“quoted”"_s;
    // EF BB BF is the UTF-8 byte-order mark. The header and the guess both name something else,
    // and neither is used; the mark itself does not reach the title.
    QTest::newRow("byte-order mark beats everything")
        << QByteArray("text/html; charset=Shift_JIS")
        << "\xEF\xBB\xBF<title>" + u"中文"_s.toUtf8() + "</title>" << true << u"GB2312"_s
        << u"中文"_s;
    QTest::newRow("unknown declared charset falls back to the guess")
        << QByteArray("text/html; charset=no-such-thing") << titled(gbTitle) << true << u"GB2312"_s
        << u"中文"_s;
    // Pages copied from a template keep its UTF-8 declaration over GB2312 text.
    QTest::newRow("UTF-8 declaration the bytes disprove loses to the guess")
        << QByteArray("text/html; charset=utf-8") << titled(gbTitle) << true << u"GB2312"_s
        << u"中文"_s;
    // A meta tag that can be read as single bytes cannot sit in a UTF-16 page, so the declaration
    // is taken to mean UTF-8 and still outranks the guess.
    QTest::newRow("declared UTF-16 in a meta reads as UTF-8")
        << QByteArray() << "<meta charset=\"utf-16\"><title>" + u"中文"_s.toUtf8() + "</title>"
        << true << u"WINDOWS-1252"_s << u"中文"_s;
}

void TestGetTitle::declaredEncodingWins()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, page);
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    QFETCH(QString, title);

    const std::optional<QString> detector =
        answered ? std::optional<QString>(answer) : std::nullopt;
    QCOMPARE(intake::titleFromPage(page, detector, contentType), title);
}

void TestGetTitle::characterReferences_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");

    QTest::newRow("named") << u"Tom &amp; Jerry &lt;3 &quot;x&quot; &apos;y&apos;"_s
                           << u"Tom & Jerry <3 \"x\" 'y'"_s;
    QTest::newRow("decimal and hexadecimal") << u"&#20013;&#x6587;&#X7F51;"_s << u"中文网"_s;
    // The references are decoded before the ends are trimmed; in the other order the no-break
    // spaces would remain.
    QTest::newRow("no-break spaces at the ends are trimmed")
        << u"&nbsp;Title&nbsp;"_s << u"Title"_s;
    // One pass turns &amp;amp; into an ampersand and stops there. A second pass would find the
    // resulting &amp;lt; and wrongly yield a less-than sign.
    QTest::newRow("decoded once, not twice") << u"&amp;lt;"_s << u"&lt;"_s;
    QTest::newRow("unknown name kept") << u"a &bogus; b"_s << u"a &bogus; b"_s;
    QTest::newRow("no semicolon kept") << u"AT&T"_s << u"AT&T"_s;
    // Zero, a lone surrogate, and 1114112, which is 0x110000 and so one past the last code point
    // 0x10FFFF, are each replaced by U+FFFD.
    QTest::newRow("numbers that name no character")
        << u"a&#0;b&#xD800;c&#1114112;d"_s << u"a\uFFFDb\uFFFDc\uFFFDd"_s;
    // 150 is 0x96, the en dash in windows-1252, and 0x80 is the euro sign; as Unicode code points
    // both would be control characters.
    QTest::newRow("0x80 to 0x9F as windows-1252") << u"&#150;&#x80;"_s << u"–€"_s;
    QTest::newRow("a decoded line feed becomes a blank") << u"a&#10;b"_s << u"a b"_s;
    // U+1F600 lies beyond 16 bits and must be stored as the surrogate pair D83D DE00, so a
    // conversion to a single QChar would fail here.
    QTest::newRow("astral character") << u"&#x1F600;"_s << u"😀"_s;
}

void TestGetTitle::characterReferences()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QCOMPARE(intake::readableTitle(raw), shown);
}

void TestGetTitle::detector_data()
{
    // gb2312 matters only where answers is true; the row without an answer sets it to false as a
    // filler.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("gb2312");

    QTest::newRow("GB2312 page") << gbPage() << true << true;
    QTest::newRow("empty input gives no answer") << QByteArray() << false << false;
    QTest::newRow("ASCII page") << QByteArray("<html><title>Hello</title></html>") << true << false;
    QTest::newRow("UTF-8 Chinese page")
        << u"<title>这是一个中文网页的标题</title>"_s.toUtf8() << true << false;
}

void TestGetTitle::detector()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, answers);
    QFETCH(bool, gb2312);

    const std::optional<QString> answer = intake::detectCharset(bytes);
    QCOMPARE(answer.has_value(), answers);
    // The optional may be dereferenced only when it holds a value. The QCOMPARE above has already
    // left the function if the two disagree.
    if (answers) {
        QVERIFY(!answer->isEmpty());
        // Only GB2312 or not is checked, so the names the detector gives to ASCII and UTF-8 pages
        // are not fixed here.
        QCOMPARE(*answer == u"GB2312"_s, gb2312);
    }
}

void TestGetTitle::lookup_data()
{
    // A lookup fetches the address twice, so a row for a plain success holds two replies, handed
    // out in order. targets lists the requests the server must have seen, which also shows where a
    // failing lookup stopped.
    QTest::addColumn<QList<CannedReply>>("replies");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<QByteArray>>("targets");

    const QList<QByteArray> twice{"/page", "/page"};
    QTest::newRow("GB2312 page") << QList<CannedReply>{ok(gbPage()), ok(gbPage())} << u"/page"_s
                                 << true << u"中文网页"_s << twice;
    // The single target proves that the second fetch is not attempted once the first has failed.
    QTest::newRow("404 on the first fetch fails although the second would succeed")
        << QList<CannedReply>{status(404, titled("Missing")), ok(titled("Fine"))} << u"/page"_s
        << false << QString() << QList<QByteArray>{"/page"};
    // The status of the second reply is not checked: whatever page comes back supplies the title.
    QTest::newRow("200 then 403 gives the 403 page's title")
        << QList<CannedReply>{ok(titled("First")), status(403, titled("Forbidden page"))}
        << u"/page"_s << true << u"Forbidden page"_s << twice;
    // This row and the next three mark out the accepted range for the first status: 204 and 299
    // pass, 199 and 300 do not.
    QTest::newRow("204 is success") << QList<CannedReply>{status(204, {}), ok(titled("After 204"))}
                                    << u"/page"_s << true << u"After 204"_s << twice;
    QTest::newRow("299 is success") << QList<CannedReply>{status(299, {}), ok(titled("After 299"))}
                                    << u"/page"_s << true << u"After 299"_s << twice;
    QTest::newRow("300 without a location fails")
        << QList<CannedReply>{status(300, titled("Choices")), ok(titled("Fine"))} << u"/page"_s
        << false << QString() << QList<QByteArray>{"/page"};
    QTest::newRow("199 fails") << QList<CannedReply>{status(199, {}), ok(titled("Fine"))}
                               << u"/page"_s << false << QString() << QList<QByteArray>{"/page"};
    // Nothing is remembered between the fetches: the second starts again at /page and follows the
    // redirect anew, hence four replies and four targets.
    QTest::newRow("redirect followed on both fetches")
        << QList<CannedReply>{redirect("/final"), ok(titled("One")), redirect("/final"),
                              ok(titled("Two"))}
        << u"/page"_s << true << u"Two"_s
        << QList<QByteArray>{"/page", "/final", "/page", "/final"};
    QTest::newRow("redirect to file:///etc/passwd refused")
        << QList<CannedReply>{redirect("file:///etc/passwd"), ok(titled("Fine"))} << u"/page"_s
        << false << QString() << QList<QByteArray>{"/page"};
    // Eleven targets are the first request plus ten redirects followed. The twelfth reply is a
    // spare, so a client that followed one redirect more would show up as an extra target and not
    // as a server out of replies.
    QList<CannedReply> loop;
    QList<QByteArray> loopTargets;
    for (int i = 0; i < 12; ++i)
        loop.append(redirect("/page"));
    for (int i = 0; i < 11; ++i)
        loopTargets.append("/page");
    QTest::newRow("endless redirects stop after ten")
        << loop << u"/page"_s << false << QString() << loopTargets;
    // The title is looked for only after both fetches, so both requests are seen before the
    // failure.
    QTest::newRow("page without a title fails")
        << QList<CannedReply>{ok("<p>none</p>"), ok("<p>none</p>")} << u"/page"_s << false
        << QString() << twice;
    QTest::newRow("empty title element") << QList<CannedReply>{ok(titled("")), ok(titled(""))}
                                         << u"/page"_s << true << QString() << twice;
    QTest::newRow("final line feed of the address is not sent")
        << QList<CannedReply>{ok(titled("Fed")), ok(titled("Fed"))} << u"/page\n"_s << true
        << u"Fed"_s << twice;
}

void TestGetTitle::lookup()
{
    QFETCH(QList<CannedReply>, replies);
    QFETCH(QString, path);
    QFETCH(bool, found);
    QFETCH(QString, title);
    QFETCH(QList<QByteArray>, targets);

    HttpTestServer server(replies);
    QVERIFY(server.isListening());
    if (found)
        QCOMPARE(intake::get_title(server.url(path), shortLimits()), title);
    else
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::get_title(server.url(path), shortLimits()));

    // The request log is compared for failing rows too; that is where a needless second fetch or a
    // followed redirect would show.
    QList<QByteArray> seen;
    for (const ReceivedRequest& r : server.requests()) {
        QCOMPARE(r.method, QByteArray("GET"));
        seen.append(r.target);
    }
    QCOMPARE(seen, targets);
}

void TestGetTitle::secondRequestCarriesOnlyTheUserAgent()
{
    // Different titles in the two bodies prove that the result comes from the second.
    HttpTestServer server({ok(titled("a")), ok(titled("b"))});
    QCOMPARE(intake::get_title(server.url(u"/"_s), shortLimits()), u"b"_s);

    const QList<ReceivedRequest> requests = server.requests();
    // Must precede the indexing below: QCOMPARE returns from the test on a mismatch, so
    // requests[1] is never read from a shorter list.
    QCOMPARE(requests.size(), 2);

    // The first fetch keeps the client's own headers: an Accept line, no browser disguise.
    QCOMPARE(requests[0].value("Accept"), QByteArray("*/*"));
    QVERIFY(!requests[0].has("User-Agent"));
    QVERIFY(!requests[0].has("Accept-Encoding"));

    // The second carries the User-Agent alone (beside the Host line HTTP/1.1 requires).
    QCOMPARE(requests[1].names(), (QList<QByteArray>{"Host", "User-Agent"}));
    QCOMPARE(requests[1].value("User-Agent"),
             QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36(KHTML, like "
                        "Gecko) Chrome/68.0.3440.106 Safari/537.36"));
}

void TestGetTitle::unreachableServerFails_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("connection refused") << false;
    QTest::newRow("server never answers") << true;
}

void TestGetTitle::unreachableServerFails()
{
    QFETCH(bool, listening);

    // A listener nobody serves: the kernel completes the handshake, no answer ever comes.
    QTcpServer silent;
    // Port 0 lets the system pick a free port, so parallel runs do not collide.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    // Read before the listener may be closed, because a closed QTcpServer reports port 0.
    const quint16 port = silent.serverPort();
    // With the listener gone the port number is still valid but nothing accepts on it, which gives
    // the refused connection.
    if (!listening)
        silent.close();

    intake::TitleFetchLimits limits;
    limits.connectTimeout = 500ms;
    // This limit ends the silent case: the connection itself succeeds there, so connectTimeout has
    // nothing to stop.
    limits.totalTimeout = 500ms;
    const QString url = u"http://127.0.0.1:%1/"_s.arg(port);
    QVERIFY_THROWS_EXCEPTION(OndrelError, intake::get_title(url, limits));
}

void TestGetTitle::bodyIsCapped_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");

    // Has to equal the maxBodyBytes set in bodyIsCapped, or the second row no longer puts its
    // title past the cap.
    constexpr qsizetype cap = 64 * 1024;
    QTest::newRow("title within the cap") << titled("Huge") << true;
    // 65536 + 1024 bytes come before the title, so a client that stops at 65536 never sees it.
    QTest::newRow("title beyond the cap") << QByteArray(cap + 1024, 'y') + titled("Late") << false;
}

void TestGetTitle::bodyIsCapped()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, found);

    // Announces 5 GiB and keeps sending for as long as the client reads, up to 64 MiB.
    const CannedReply huge{200, {}, body, qint64(5) << 30, qint64(64) << 20};
    HttpTestServer server({huge, huge});

    intake::TitleFetchLimits limits;
    limits.maxBodyBytes = 64 * 1024;
    // Generous on purpose: a timeout also throws OndrelError, so a short one could make the second
    // row pass for the wrong reason.
    limits.totalTimeout = 60s;
    if (found)
        QCOMPARE(intake::get_title(server.url(u"/big"_s), limits), u"Huge"_s);
    else
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::get_title(server.url(u"/big"_s), limits));
    // Holds for both rows: reaching the cap ends a fetch without failing it, so the lookup goes on
    // to the second request and only then looks for the title.
    QCOMPARE(server.requests().size(), 2);
    QVERIFY2(!server.fillerExhausted(), "the client read on past its cap");
}

void TestGetTitle::busyCursorWhileFetching_data()
{
    QTest::addColumn<QList<CannedReply>>("replies");
    QTest::addColumn<bool>("found");
    QTest::newRow("lookup succeeds")
        << QList<CannedReply>{ok(titled("a")), ok(titled("b"))} << true;
    QTest::newRow("lookup fails") << QList<CannedReply>{status(404, {})} << false;
}

void TestGetTitle::busyCursorWhileFetching()
{
    QFETCH(QList<CannedReply>, replies);
    QFETCH(bool, found);
    // The override cursor belongs to QGuiApplication, so a plain QCoreApplication would not do.
    QVERIFY(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    // A cursor left over from earlier would make the checks below meaningless.
    QVERIFY(!QGuiApplication::overrideCursor());

    // Read from the server thread while the GUI thread is blocked inside the fetch, so the
    // cursor stack does not change under the read.
    std::atomic<int> shape{-1};
    HttpTestServer server(replies, [&shape](const ReceivedRequest&) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        // Each request overwrites the value, so the check below sees the cursor as it was at the
        // last one.
        shape = cursor ? int(cursor->shape()) : -2;
    });
    if (found)
        QCOMPARE(intake::get_title(server.url(u"/"_s), shortLimits()), u"b"_s);
    else
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::get_title(server.url(u"/"_s), shortLimits()));

    QCOMPARE(shape.load(), int(Qt::WaitCursor));
    // Checked after success and after an exception alike, so the cursor has to be restored on both
    // ways out.
    QVERIFY2(!QGuiApplication::overrideCursor(), "the busy cursor outlived the lookup");
}

void TestGetTitle::certificates_data()
{
    QTest::addColumn<QByteArray>("caBundle");    // "ours", "other" or empty: CURL_CA_BUNDLE
    QTest::addColumn<QByteArray>("sslCertFile"); // the same for SSL_CERT_FILE
    QTest::addColumn<bool>("found");

    QTest::newRow("self-signed certificate refused") << QByteArray() << QByteArray() << false;
    QTest::newRow("trusted through CURL_CA_BUNDLE") << QByteArray("ours") << QByteArray() << true;
    QTest::newRow("trusted through SSL_CERT_FILE") << QByteArray() << QByteArray("ours") << true;
    // The server uses the "ours" certificate, so the lookup would succeed if SSL_CERT_FILE were
    // obeyed; failure shows that the bundle named first was used.
    QTest::newRow("CURL_CA_BUNDLE wins over SSL_CERT_FILE")
        << QByteArray("other") << QByteArray("ours") << false;
}

void TestGetTitle::certificates()
{
    QFETCH(QByteArray, caBundle);
    QFETCH(QByteArray, sslCertFile);
    QFETCH(bool, found);

    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty())
        QSKIP("the openssl command is not installed (Debian package openssl)");

    // Declared before the server process, so the directory is removed only after the server has
    // been stopped.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto makeCertificate = [&](const QString& stem) {
        QProcess req;
        req.setWorkingDirectory(dir.path());
        req.start(openssl,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                   u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s,
                   stem + u".key"_s, u"-out"_s, stem + u".pem"_s});
        return req.waitForFinished(30000) && req.exitStatus() == QProcess::NormalExit &&
               req.exitCode() == 0;
    };
    // Both certificates name the same address but have different keys, so trusting "other" does
    // not help a connection to the server.
    if (!makeCertificate(u"ours"_s) || !makeCertificate(u"other"_s))
        QSKIP("openssl could not make a self-signed certificate");

    // A directory of its own keeps the keys and certificates out of what the server hands out.
    QVERIFY(QDir(dir.path()).mkdir(u"www"_s));
    QFile page(dir.filePath(u"www/page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><title>Over TLS</title></html>\n");
    // Closing flushes the page to disk before the server is asked for it.
    page.close();

    // openssl's own test server: -WWW serves the files below its working directory.
    QProcess server;
    server.setWorkingDirectory(dir.filePath(u"www"_s));
    // Both channels are merged so that the ACCEPT line is found whichever of them carries it.
    server.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 makes the system choose; the port actually taken is read from the ACCEPT line below.
    server.start(openssl, {u"s_server"_s, u"-WWW"_s, u"-accept"_s, u"127.0.0.1:0"_s, u"-cert"_s,
                           dir.filePath(u"ours.pem"_s), u"-key"_s, dir.filePath(u"ours.key"_s)});
    if (!server.waitForStarted(10000))
        QSKIP("openssl s_server did not start");
    // The QVERIFY and QCOMPARE macros return from the function on failure, so the guard is what
    // stops the server on every way out from here.
    auto stopServer = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished(10000);
    });
    QByteArray output;
    // The expression is evaluated again on each retry and appends what has arrived since, so a
    // line delivered in pieces is still recognised.
    QTRY_VERIFY_WITH_TIMEOUT((output += server.readAll()).contains("ACCEPT 127.0.0.1:"), 20000);
    const QByteArray acceptLine = output.mid(output.indexOf("ACCEPT 127.0.0.1:"));
    const int port = acceptLine.mid(17, acceptLine.indexOf('\n') - 17).trimmed().toInt();
    // toInt returns 0 for text that is no number, so this also catches a line that could not be
    // parsed.
    QVERIFY(port > 0);

    // Turns a row's word into the path of that certificate, as bytes in the file system's
    // encoding; an empty word stays empty.
    auto bundle = [&](const QByteArray& which) {
        return which.isEmpty()
                   ? QByteArray()
                   : QFile::encodeName(dir.filePath(QString::fromLatin1(which) + u".pem"_s));
    };
    // Both variables have to be in place before get_title runs.
    const EnvOverride curlBundle("CURL_CA_BUNDLE", bundle(caBundle));
    const EnvOverride certFile("SSL_CERT_FILE", bundle(sslCertFile));

    const QString url = u"https://127.0.0.1:%1/page.html"_s.arg(port);
    intake::TitleFetchLimits limits;
    limits.totalTimeout = 20s;
    if (found)
        QCOMPARE(intake::get_title(url, limits), u"Over TLS"_s);
    else
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::get_title(url, limits));
}

// Supplies main with the application object. The .moc include below is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestGetTitle)
#include "tst_gettitle.moc"
