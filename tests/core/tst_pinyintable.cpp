// Tests core/pinyintable.cpp and the table tools/pinyintable wrote into
// core/pinyintable_data.cpp: for every code point, the built-in reading is the one ICU's
// transform gives the matcher's way (the character alone, its ASCII letters in lower case, Han
// characters only), so reading names from the table finds what asking ICU at run time found.
#include "core/pinyintable.h"

#include <QTest>
#include <memory>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

using namespace Qt::StringLiterals;

namespace {

// The reading as the matcher took it from ICU before the table existed.
class IcuReader
{
public:
    IcuReader()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_transliterator.reset();
    }
    bool loaded() const { return m_transliterator != nullptr; }

    QByteArray reading(char32_t c) const
    {
        UErrorCode status = U_ZERO_ERROR;
        if (uscript_getScript(UChar32(c), &status) != USCRIPT_HAN)
            return {};
        icu::UnicodeString text(static_cast<UChar32>(c));
        m_transliterator->transliterate(text);
        const QString latin = QString::fromUtf16(text.getBuffer(), text.length());
        QByteArray letters;
        for (const QChar ch : latin) {
            if (ch.unicode() < 0x80 && ch.isLetter())
                letters += char(ch.toLower().unicode());
        }
        return letters;
    }

private:
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

QString codePoint(char32_t c)
{
    return u"U+%1"_s.arg(uint(c), 4, 16, QChar(u'0')).toUpper();
}

} // namespace

class TestPinyinTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Readings known without asking ICU, at the places where the table's layout could go
    // wrong: the first and last code point of a group of 64, a reading numbered past 255 (its
    // ninth bit kept apart), the planes beyond the BMP, and code points that must read nothing.
    void knownReadings_data()
    {
        QTest::addColumn<uint>("c");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("the first unified ideograph, first of its group") << 0x4E00u << "yi"_ba;
        QTest::newRow("the last of a group of 64") << 0x4E3Fu << "pie"_ba;
        QTest::newRow("a common character") << uint(U'报') << "bao"_ba;
        QTest::newRow("tone mark and ü gone") << uint(U'绿') << "lu"_ba;
        QTest::newRow("a reading late in the alphabet, past number 255")
            << uint(U'壮') << "zhuang"_ba;
        QTest::newRow("extension A, its first code point") << 0x3400u << "qiu"_ba;
        QTest::newRow("the ideographic zero") << 0x3007u << "ling"_ba;
        QTest::newRow("a compatibility ideograph") << 0xF900u << "qi"_ba;
        QTest::newRow("extension B, its first code point") << 0x20000u << "he"_ba;
        QTest::newRow("extension B without a reading") << 0x2000Bu << QByteArray();
        QTest::newRow("a Han code point ICU leaves alone") << 0x9FFFu << QByteArray();
        QTest::newRow("the iteration mark") << 0x3005u << QByteArray();
        // ICU's Latin-ASCII makes A of these; the matcher never asked ICU about them.
        QTest::newRow("a full-width Latin letter") << 0xFF21u << QByteArray();
        QTest::newRow("an ASCII letter") << uint('a') << QByteArray();
        QTest::newRow("a surrogate") << 0xD800u << QByteArray();
        QTest::newRow("the last code point") << 0x10FFFFu << QByteArray();
        QTest::newRow("beyond Unicode") << 0x110000u << QByteArray();
        QTest::newRow("far beyond Unicode") << 0xFFFFFFFFu << QByteArray();
    }
    void knownReadings()
    {
        QFETCH(uint, c);
        QFETCH(QByteArray, expected);
        QCOMPARE(pinyintable::reading(char32_t(c)).toByteArray(), expected);
    }

    // Every code point against ICU itself: a table written by another ICU, or a layout fault
    // anywhere in it, shows here with the code points that differ.
    void everyCodePointReadsAsIcuReadsIt()
    {
        const IcuReader icu;
        QVERIFY2(icu.loaded(), "ICU has no Han-Latin transform");
        QStringList differ;
        qsizetype withReading = 0;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            const QByteArray expected = icu.reading(c);
            const QByteArrayView table = pinyintable::reading(c);
            if (!expected.isEmpty())
                ++withReading;
            if (table != expected && differ.size() < 20) {
                differ << u"%1: table \"%2\", ICU \"%3\""_s.arg(
                    codePoint(c), QString::fromLatin1(table), QString::fromLatin1(expected));
            }
        }
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_s)));
        // The comparison above holds for an empty table too: ICU reads tens of thousands.
        QVERIFY(withReading > 40000);
    }
};

QTEST_GUILESS_MAIN(TestPinyinTable)
#include "tst_pinyintable.moc"
