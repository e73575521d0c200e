// Tests core/pinyin.cpp (PinyinMatcher).
// Pinyin matching of names: which typed texts find which names, and the syllables a name is
// read as (ICU's readings included, so that a change of ICU data shows here first, and the
// other readings of polyphonic characters).
#include "core/pinyin.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Pins down how a Chinese name is read as pinyin and which typed texts then find it. Data tables
// drive three checks: the syllables a name yields, the text cleaned into a query, and the match
// between the two, where the typed text goes through the cleaning first. The table rows for
// reading and matching each start with a fresh matcher; a separate case reuses one matcher over
// many names, so that readings it has kept are exercised too. Two long names, given to the matcher
// as ready queries, guard against a search that grows exponentially with the name's length.
class TestPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the expected text a space separates syllables and a slash separates the readings of one
    // character, so "mo/mu ban" is two syllables, the first with two readings.
    void syllables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("one syllable per Han character") << u"报告模板"_s << "bao gao mo/mu ban"_ba;
        QTest::newRow("tone marks removed, ü written u") << u"绿色"_s << "lu se/shai"_ba;
        // The run stays one syllable even next to Han characters: "qq", not "q q". The matching
        // rows for this name rely on that, since a single q then stands for the whole run.
        QTest::newRow("a run of Latin letters is one syllable, in lower case")
            << u"QQ音乐"_s << "qq yin le/yue"_ba;
        QTest::newRow("digits skipped") << u"360安全卫士"_s << "an quan wei shi"_ba;
        QTest::newRow("punctuation and spaces end a Latin run")
            << u"微信 (We-Chat)"_s << "wei xin we chat"_ba;
        // U+20000 takes two UTF-16 code units, so the pair has to be read as one character to get
        // "he"; looking at each QChar alone would find no reading.
        QTest::newRow("a character beyond the BMP reads like any other")
            << u"\U00020000报告"_s << "he bao gao"_ba;
        QTest::newRow("a Han character without a reading is skipped")
            << u"\U0002000B报告"_s << "bao gao"_ba;
        // Only the letter itself is dropped: the run starts at the r after it, and "rger" still
        // counts as a syllable.
        QTest::newRow("letters outside ASCII skipped") << u"Ärger 报告"_s << "rger bao gao"_ba;
        // The lone high surrogate is followed by an ordinary character, which must not be
        // swallowed as its other half: "gao" has to survive.
        QTest::newRow("a stray surrogate is skipped") << u"报\xD800告"_s << "bao gao"_ba;
        // Latin runs become syllables only beside a Han character that has a reading. With none
        // the result is empty, and so no typed text matches the name by pinyin.
        QTest::newRow("a Latin-only name has no pinyin") << u"Visual Studio Code"_s << ""_ba;
        QTest::newRow("nor has a name without letters") << u"2024 ..."_s << ""_ba;
        // Having a Han character is not enough. This one yields no reading, so the run "ab", which
        // would otherwise be a syllable, is not listed either.
        QTest::newRow("nor one whose Han characters have no reading")
            << u"\U0002000B ab"_s << ""_ba;

        // ICU's reading first, then the table's others, each once.
        QTest::newRow("polyphonic: the table's other reading after ICU's")
            << u"音乐"_s << "yin le/yue"_ba;
        QTest::newRow("polyphonic: ICU's reading not repeated from the table")
            << u"银行"_s << "yin xing/hang"_ba;
        QTest::newRow("polyphonic: three readings") << u"着陆"_s << "zhe/zhao/zhuo lu"_ba;
        QTest::newRow("polyphonic: every character of a name")
            << u"重庆长城"_s << "zhong/chong qing zhang/chang cheng"_ba;
        // Readings are merged within one character only; a repeated character keeps its own
        // syllable and its full list of readings.
        QTest::newRow("polyphonic: the same character twice")
            << u"行行"_s << "xing/hang xing/hang"_ba;
    }
    void syllables()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        PinyinMatcher matcher;
        QCOMPARE(matcher.syllables(name), expected);
        // Kept, and the same when asked again.
        QCOMPARE(matcher.syllables(name), expected);
    }

    // The rule behind these rows: the text is used up from the first syllable on, each syllable
    // taking either a whole reading or its first letter. Only the syllable where the text ends may
    // take some other start of a reading, and syllables after that are not looked at. So "baoga"
    // is bao + ga, while "gao" fails at the first syllable.
    void matches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");

        const QString report = u"报告"_s;
        QTest::newRow("full syllables") << report << u"baogao"_s << true;
        QTest::newRow("full syllables with a space") << report << u"bao gao"_s << true;
        QTest::newRow("initials") << report << u"bg"_s << true;
        QTest::newRow("the first initial alone") << report << u"b"_s << true;
        QTest::newRow("the first syllable alone") << report << u"bao"_s << true;
        QTest::newRow("start of the first syllable") << report << u"ba"_s << true;
        QTest::newRow("full syllable, then an initial") << report << u"baog"_s << true;
        QTest::newRow("full syllable, then the start of the next") << report << u"baoga"_s << true;
        QTest::newRow("initial, then a full syllable") << report << u"bgao"_s << true;
        QTest::newRow("initial, then the start of the next") << report << u"bga"_s << true;
        QTest::newRow("capitals") << report << u"BaoGao"_s << true;
        QTest::newRow("spaces anywhere") << report << u" b  G "_s << true;
        QTest::newRow("a later syllable alone does not match") << report << u"gao"_s << false;
        QTest::newRow("a later initial alone does not match") << report << u"g"_s << false;
        QTest::newRow("longer than the name") << report << u"baogaox"_s << false;
        QTest::newRow("one initial too many") << report << u"bgg"_s << false;
        // "ba" is a mere start of bao with more text after it, so it is refused; taking only b
        // leaves "agao", which does not begin the syllable gao.
        QTest::newRow("a start of a syllable only where the text ends")
            << report << u"bagao"_s << false;
        // j is taken by the first syllable, ji; the b must then come from shi, not from the third
        // syllable, ben.
        QTest::newRow("a syllable is not skipped") << u"记事本"_s << u"jb"_s << false;
        QTest::newRow("the syllables after the text are free") << u"报告模板"_s << u"bgm"_s << true;
        // Taking only the initial x leaves "ian", which the second syllable, an, cannot take. The
        // match exists only if xi is tried as well, so a matcher must not settle for one way
        // through a syllable.
        QTest::newRow("a split other than the first tried: xi + an")
            << u"西安"_s << u"xian"_s << true;
        QTest::newRow("a split other than the first tried: x + an")
            << u"西安"_s << u"xan"_s << true;
        QTest::newRow("a split other than the first tried: xi + a")
            << u"西安"_s << u"xia"_s << true;

        const QString music = u"QQ音乐"_s;
        QTest::newRow("mixed: Latin run whole, then initials") << music << u"qqyl"_s << true;
        QTest::newRow("mixed: every syllable whole") << music << u"qqyinle"_s << true;
        QTest::newRow("mixed: whole, whole, start") << music << u"qqyinl"_s << true;
        QTest::newRow("mixed: the Latin run by its initial") << music << u"qyl"_s << true;
        QTest::newRow("mixed: capitals and spaces") << music << u"QQ Yin Le"_s << true;
        // The digits yield no syllable, so the name starts at "an" for the matcher. Typing the
        // digits is another matter: a digit in the text makes the whole query empty.
        QTest::newRow("digits in the name skipped") << u"360安全卫士"_s << u"aqws"_s << true;
        // Without a hyphen WeChat is a single run, hence one syllable and one initial: w, x, w.
        QTest::newRow("Latin runs after punctuation") << u"微信(WeChat)"_s << u"wxw"_s << true;

        // Any of a character's readings, in each of the three ways.
        QTest::newRow("polyphonic: the table's reading, whole") << music << u"qqyinyue"_s << true;
        QTest::newRow("polyphonic: the table's reading, initials") << music << u"qqyy"_s << true;
        QTest::newRow("polyphonic: the table's reading, a start where the text ends")
            << music << u"qqyinyu"_s << true;
        QTest::newRow("polyphonic: the table's reading, the Latin run by its initial")
            << music << u"qyy"_s << true;
        const QString yinyue = u"音乐"_s;
        QTest::newRow("polyphonic: 音乐 by yy") << yinyue << u"yy"_s << true;
        QTest::newRow("polyphonic: 音乐 by yinyue") << yinyue << u"yinyue"_s << true;
        QTest::newRow("polyphonic: 音乐 by ICU's yl") << yinyue << u"yl"_s << true;
        QTest::newRow("polyphonic: 音乐 by ICU's yinle") << yinyue << u"yinle"_s << true;
        // After yin, neither le nor yue begins with "lo"; taking l as an initial leaves an o with
        // no syllable to hold it.
        QTest::newRow("polyphonic: no reading of 乐 starts lo") << yinyue << u"yinlo"_s << false;
        // yin and yue use up both characters. The l could only come from le, which is another
        // reading of the same character and not a further syllable.
        QTest::newRow("polyphonic: still no longer than the name")
            << yinyue << u"yinyuel"_s << false;
        // "yu" is only a start of yue, and the h after it means the text has not ended there; y
        // alone would leave "uh", which the last character cannot take.
        QTest::newRow("polyphonic: a start of a reading only where the text ends")
            << u"音乐盒"_s << u"yinyuh"_s << false;
        const QString bank = u"银行"_s;
        QTest::newRow("polyphonic: 银行 by yh") << bank << u"yh"_s << true;
        QTest::newRow("polyphonic: 银行 by yinhang") << bank << u"yinhang"_s << true;
        QTest::newRow("polyphonic: 银行 by ICU's yx") << bank << u"yx"_s << true;
        QTest::newRow("polyphonic: 银行 by ICU's yinxing") << bank << u"yinxing"_s << true;
        // A syllable is matched by one reading at a time: h belongs to hang and "ing" to xing, and
        // the two cannot be joined.
        QTest::newRow("polyphonic: one reading's initial, another's rest")
            << bank << u"yinhing"_s << false;
        QTest::newRow("polyphonic: one reading's start, another's rest")
            << bank << u"yinxang"_s << false;
        QTest::newRow("polyphonic: 重庆 by cq") << u"重庆"_s << u"cq"_s << true;
        QTest::newRow("polyphonic: 重庆 by chongqing") << u"重庆"_s << u"chongqing"_s << true;
        QTest::newRow("polyphonic: 长城 by cc") << u"长城"_s << u"cc"_s << true;
        QTest::newRow("polyphonic: 长城 by changcheng") << u"长城"_s << u"changcheng"_s << true;
        QTest::newRow("polyphonic: 长城 by zc, 长 being zhang too") << u"长城"_s << u"zc"_s << true;
        QTest::newRow("polyphonic: a third reading") << u"暖和"_s << u"nuanhuo"_s << true;
        QTest::newRow("polyphonic: a later character by its table reading")
            << u"厦门大学"_s << u"xiamendx"_s << true;

        // Each character's reading is chosen on its own.
        const QString mixed = u"重庆银行"_s;
        QTest::newRow("mixed readings: table's, ICU's, ICU's, table's")
            << mixed << u"chongqingyinhang"_s << true;
        QTest::newRow("mixed readings: ICU's, ICU's, ICU's, ICU's")
            << mixed << u"zhongqingyinxing"_s << true;
        QTest::newRow("mixed readings: ICU's and the table's initials")
            << mixed << u"zqyh"_s << true;
        QTest::newRow("mixed readings: whole and initials") << mixed << u"cqyinx"_s << true;
        // c is an initial of the first character here, but the last one has only xing and hang, so
        // the fourth letter fits nothing.
        QTest::newRow("mixed readings: a reading another character has")
            << mixed << u"cqyc"_s << false;

        // Ten characters of two readings each: 1024 ways of reading the name.
        const QString rows = QString(10, QChar(u'行'));
        QTest::newRow("many polyphonic: every one hang") << rows << u"hhhhhhhhhh"_s << true;
        QTest::newRow("many polyphonic: every one xing") << rows << u"xxxxxxxxxx"_s << true;
        QTest::newRow("many polyphonic: alternating") << rows << u"hxhxhxhxhx"_s << true;
        // Ten syllables: hang, x, xing, h, hang, x, xing, h, xing, h.
        QTest::newRow("many polyphonic: whole and initials alternating")
            << rows << u"hangxxinghhangxxinghxingh"_s << true;
        QTest::newRow("many polyphonic: one initial too many") << rows << u"hxhxhxhxhxh"_s << false;
        // Nine letters fit and only the tenth fails, so the mismatch shows up after all the
        // choices before it.
        QTest::newRow("many polyphonic: a wrong initial at the end")
            << rows << u"hxhxhxhxhq"_s << false;
        QTest::newRow("ü is typed u") << u"绿色"_s << u"luse"_s << true;
        QTest::newRow("ü is not typed v") << u"绿色"_s << u"lvse"_s << false;

        QTest::newRow("Latin-only name: its letters") << u"Notepad"_s << u"notepad"_s << false;
        QTest::newRow("Latin-only name: its initials")
            << u"Visual Studio Code"_s << u"vsc"_s << false;

        // Since syllables after the text are free, an empty query would match each name that has
        // pinyin unless it is refused outright.
        QTest::newRow("empty text") << report << QString() << false;
        QTest::newRow("only spaces") << report << u"   "_s << false;
        QTest::newRow("Chinese text") << report << u"报告"_s << false;
        QTest::newRow("a digit in the text") << u"360安全卫士"_s << u"360aq"_s << false;
        QTest::newRow("punctuation in the text") << report << u"bao-gao"_s << false;
        QTest::newRow("full-width letters") << report << u"ｂｇ"_s << false;
        // The same text with a space in place of the tab matches above; only the space character
        // is left out of a query.
        QTest::newRow("a tab is not a space") << report << u"bao\tgao"_s << false;
    }
    void matches()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        PinyinMatcher matcher;
        // On failure the message shows the syllables the name was read as, which tells a changed
        // reading from an error in the matching.
        QVERIFY2(matcher.matches(name, PinyinMatcher::query(text)) == expected,
                 qPrintable(u"%1 read as \"%2\""_s.arg(
                     name, QString::fromLatin1(matcher.syllables(name)))));
    }

    // One matcher for many names and texts, as the search uses it: what one name has read
    // leaves the others alone, and a name is found the same way every time.
    void oneMatcherForEveryName()
    {
        PinyinMatcher matcher;
        // One name is listed twice on purpose: its second visit meets readings already kept and
        // must still give a hit, so "bg" is expected to return it twice, in list order.
        const QStringList names{u"报告"_s,    u"白果"_s, u"QQ音乐"_s,
                                u"Notepad"_s, u"报告"_s, u"快乐"_s};
        const auto found = [&](const QString& text) {
            QStringList hits;
            for (const QString& name : names) {
                if (matcher.matches(name, PinyinMatcher::query(text)))
                    hits << name;
            }
            return hits;
        };
        // The second round asks everything again once all the names have been read, so an answer
        // that depended on a first reading would differ here.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(found(u"bg"_s), (QStringList{u"报告"_s, u"白果"_s, u"报告"_s}));
            QCOMPARE(found(u"baig"_s), QStringList{u"白果"_s});
            QCOMPARE(found(u"qq"_s), QStringList{u"QQ音乐"_s});
            // Notepad is the only name here that starts with n, and it has no pinyin.
            QCOMPARE(found(u"n"_s), QStringList());
            // 乐, read for QQ音乐 first, has both readings in 快乐 as well.
            QCOMPARE(found(u"kuaiyue"_s), QStringList{u"快乐"_s});
            QCOMPARE(found(u"kl"_s), QStringList{u"快乐"_s});
        }
    }

    // Every syllable here is "a", typed either as its initial or whole, so there are two ways
    // through each: a matcher that tried them one after the other would never finish.
    void aLongNameAndTextEndInOnePass()
    {
        PinyinMatcher matcher;
        const QString name = QString(300, QChar(u'阿'));
        QVERIFY(matcher.matches(name, QByteArray(300, 'a')));
        // The wrong letter comes last, so failure is certain only after 299 syllables with two
        // ways through each; trying them separately would mean 2 to the power of 299 paths.
        QVERIFY(!matcher.matches(name, QByteArray(299, 'a') + 'b'));
        // 301 letters need 301 syllables, one more than the name has.
        QVERIFY(!matcher.matches(name, QByteArray(301, 'a')));
    }

    // The same with alternative readings: every 了 is le or liao, and both start with l, so
    // each l of the text can be either, and a matcher that tried the readings one after the
    // other would never finish here either.
    void aLongPolyphonicNameEndsInOnePass()
    {
        PinyinMatcher matcher;
        const QString name = QString(300, QChar(u'了'));
        QVERIFY(matcher.matches(name, QByteArray(300, 'l')));
        // 150 times le and 150 times liao fill exactly 300 syllables with whole readings, the
        // reading changing halfway through the name.
        QVERIFY(matcher.matches(name,
                                QByteArray("le").repeated(150) + QByteArray("liao").repeated(150)));
        QVERIFY(!matcher.matches(name, QByteArray(299, 'l') + 'x'));
        QVERIFY(!matcher.matches(name, QByteArray(301, 'l')));
    }

    // One unusable character empties the whole query instead of just being left out: "bao2" does
    // not become "bao". QByteArray compares null and empty as equal, so these rows accept either.
    void query_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("letters in lower case, spaces left out") << u" Bao GAO "_s << "baogao"_ba;
        QTest::newRow("a digit: none") << u"bao2"_s << QByteArray();
        QTest::newRow("a Han character: none") << u"bao告"_s << QByteArray();
        QTest::newRow("a letter with a mark: none") << u"lü"_s << QByteArray();
        QTest::newRow("a wildcard of the ordinary search: none") << u"b%g"_s << QByteArray();
        QTest::newRow("only spaces: none") << u"  "_s << QByteArray();
    }
    void query()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(PinyinMatcher::query(text), expected);
    }
};

// Runs with a QCoreApplication only, so these tests need no window system.
QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
