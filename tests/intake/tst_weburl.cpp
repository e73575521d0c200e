// Tests intake/weburl.cpp.
#include "intake/weburl.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The web-address test and the folder name of a dropped folder.
class TestWebUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isWebAddress_data();
    void isWebAddress();
    void everyAsciiCharacter_data();
    void everyAsciiCharacter();
    void folderName_data();
    void folderName();
};

void TestWebUrl::isWebAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    QString range;
    // Sixty characters in one address: digits, capitals and punctuation, among them "%", "<" and
    // the backslash. Both ends belong to the range.
    for (char16_t c = 0x24; c <= 0x5F; ++c)
        range.append(QChar(c));

    QTest::newRow("plain http") << u"http://example.com"_s << true;
    QTest::newRow("https with path and query") << u"https://example.com/a/b?x=1&y=2;z"_s << true;
    QTest::newRow("every character from $ to _") << u"http://"_s + range << true;
    QTest::newRow("every small letter") << u"http://abcdefghijklmnopqrstuvwxyz"_s << true;
    QTest::newRow("percent escapes") << u"https://example.com/%E4%B8%AD%e6"_s << true;
    QTest::newRow("lone percent is inside the range") << u"http://a/%"_s << true;
    QTest::newRow("credentials and port") << u"http://user:pw@host:8080/"_s << true;
    QTest::newRow("one character after the scheme") << u"http://a"_s << true;
    // A single line feed at the very end is let through, as "$" does in many regular expressions.
    // Rows below set the limits: a carriage return before it, a second line feed, or nothing
    // between it and the scheme makes the text fail.
    QTest::newRow("final line feed passes") << u"http://example.com/\n"_s << true;
    // Over 160,000 characters: a matcher that recursed for each one could run out of stack on an
    // address that is valid.
    QTest::newRow("a very long valid address")
        << u"http://example.com/"_s + u"%41b"_s.repeated(40000) << true;
    // Each "%41" can be read as an escape or as three allowed characters. A backtracking pattern
    // that tried both readings could face 2^200 combinations before it gave up at the "#".
    QTest::newRow("many escapes before a failing character")
        << u"http://example.com/"_s + u"%41"_s.repeated(200) + u"#"_s << false;

    // The scheme is compared with its case, so only lower case passes.
    QTest::newRow("upper-case scheme") << u"HTTP://example.com"_s << false;
    QTest::newRow("mixed-case scheme") << u"Https://example.com"_s << false;
    QTest::newRow("http scheme alone") << u"http://"_s << false;
    QTest::newRow("https scheme alone") << u"https://"_s << false;
    QTest::newRow("scheme alone with a line feed") << u"http://\n"_s << false;
    QTest::newRow("final CRLF fails") << u"http://example.com/\r\n"_s << false;
    QTest::newRow("two final line feeds fail") << u"http://example.com/\n\n"_s << false;
    QTest::newRow("two addresses on two lines") << u"http://a.com\nhttp://b.com"_s << false;
    QTest::newRow("non-ASCII host") << u"http://例子.测试"_s << false;
    QTest::newRow("accented letter") << u"http://café.fr"_s << false;
    QTest::newRow("blank inside") << u"http://a.com/a b"_s << false;
    QTest::newRow("leading blank") << u" http://a.com"_s << false;
    QTest::newRow("fragment #") << u"http://a.com/#top"_s << false;
    // The tilde, the braces and the bar come after "z" (0x7A), outside both allowed ranges; "#" is
    // 0x23, one below the first.
    QTest::newRow("tilde") << u"http://a.com/~user"_s << false;
    QTest::newRow("open brace") << u"http://a.com/{"_s << false;
    QTest::newRow("vertical bar") << u"http://a.com/|"_s << false;
    QTest::newRow("close brace") << u"http://a.com/}"_s << false;
    QTest::newRow("other scheme") << u"ftp://a.com"_s << false;
    QTest::newRow("missing slashes") << u"http:a.com"_s << false;
    QTest::newRow("file URL") << u"file:///tmp/a"_s << false;
    QTest::newRow("empty text") << QString() << false;
}

void TestWebUrl::isWebAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QCOMPARE(intake::isWebAddress(text), passes);
}

// The allowed characters after the scheme are exactly 0x24-0x5F and a-z; one row each.
void TestWebUrl::everyAsciiCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    for (char16_t c = 0; c < 0x80; ++c) {
        const bool allowed = (c >= 0x24 && c <= 0x5F) || (c >= u'a' && c <= u'z');
        // A visible character is shown beside its code, as in "0x41 'A'". The blank and control
        // characters give the code alone, so every row name stays printable and distinct.
        const QByteArray name = "0x" + QByteArray::number(int(c), 16).rightJustified(2, '0') +
                                (c > 0x20 && c < 0x7F ? " '" + QByteArray(1, char(c)) + "'" : "");
        // The character stands between two letters, so the line feed counts as an inner character
        // here and fails, unlike the final one accepted in isWebAddress_data().
        QTest::newRow(name.constData()) << u"http://a"_s + QChar(c) + u"b"_s << allowed;
    }
}

void TestWebUrl::everyAsciiCharacter()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QCOMPARE(intake::isWebAddress(text), passes);
}

void TestWebUrl::folderName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("POSIX folder") << u"/home/me/Music"_s << u"Music"_s;
    QTest::newRow("name with blanks") << u"/tmp/my files"_s << u"my files"_s;
    // Where nothing follows the last separator, the whole path comes back instead of an empty
    // name. The same holds for the trailing separator in the next row and for the drive roots.
    QTest::newRow("drive-less root") << u"/"_s << u"/"_s;
    QTest::newRow("trailing separator") << u"/home/me/Music/"_s << u"/home/me/Music/"_s;
    QTest::newRow("relative name") << u"Music"_s << u"Music"_s;
    // A colon separates only after a drive letter at the start: "a:b" stays whole here, while
    // "C:Music" below gives "Music".
    QTest::newRow("colon inside a POSIX name") << u"/tmp/a:b"_s << u"a:b"_s;
    QTest::newRow("drive root backslash") << u"C:\\"_s << u"C:\\"_s;
    QTest::newRow("drive root slash") << u"C:/"_s << u"C:/"_s;
    QTest::newRow("drive alone") << u"D:"_s << u"D:"_s;
    QTest::newRow("drive-relative folder") << u"C:Music"_s << u"Music"_s;
    QTest::newRow("backslashes") << u"C:\\Users\\me\\Docs"_s << u"Docs"_s;
    QTest::newRow("forward slashes after a drive") << u"C:/Users/me/Docs"_s << u"Docs"_s;
    QTest::newRow("mixed separators") << u"C:\\Users/me\\Docs"_s << u"Docs"_s;
    // The backslash separates on every platform: these rows have no platform condition.
    QTest::newRow("backslash on POSIX") << u"/tmp/a\\b"_s << u"b"_s;
    // Server and share together form a root, like that of a drive, and come back whole. Only a
    // folder below them gives a name of its own.
    QTest::newRow("share") << u"\\\\server\\share"_s << u"\\\\server\\share"_s;
    QTest::newRow("share root") << u"\\\\server\\share\\"_s << u"\\\\server\\share\\"_s;
    QTest::newRow("folder on a share") << u"\\\\server\\share\\team"_s << u"team"_s;
    QTest::newRow("forward-slash share") << u"//server/share"_s << u"//server/share"_s;
    QTest::newRow("folder on a forward-slash share") << u"//server/share/team"_s << u"team"_s;
    // Read as a share, "srv" and "team" would be its root and the whole path would come back.
    // Exactly two leading slashes make a share.
    QTest::newRow("three leading slashes are no share") << u"///srv/team"_s << u"team"_s;
}

void TestWebUrl::folderName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(intake::folderName(path), name);
}

// No application object is created; the tests only pass strings to the two functions and compare
// the results.
QTEST_APPLESS_MAIN(TestWebUrl)
#include "tst_weburl.moc"
