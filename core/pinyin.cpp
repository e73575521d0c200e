#include "pinyin.h"

#include "core/ondrelerror.h"

#include <QVarLengthArray>
#include <algorithm>
#include <unicode/translit.h>
#include <unicode/uscript.h>

// ICU's transliterator and what it has read so far. Creating the transliterator takes ICU
// about a tenth of a second and each transliteration some microseconds, so it is made once
// per matcher and asked once per distinct character.
class PinyinMatcher::HanReader
{
public:
    HanReader()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString(u"Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !m_transliterator)
            throw OndrelError(QStringLiteral("pinyin: ICU has no Han-Latin transform (%1)")
                                  .arg(QString::fromLatin1(u_errorName(status))));
    }

    // The character's syllable in lower-case ASCII letters; empty when ICU has no reading
    // (it then gives the character back unchanged).
    QByteArray reading(char32_t c)
    {
        const auto found = m_readings.constFind(c);
        if (found != m_readings.cend())
            return found.value();
        icu::UnicodeString text(static_cast<UChar32>(c));
        m_transliterator->transliterate(text);
        QByteArray letters;
        for (int i = 0; i < text.length(); ++i) {
            const char16_t u = text.charAt(i);
            if (u >= u'a' && u <= u'z')
                letters += char(u);
            else if (u >= u'A' && u <= u'Z')
                letters += char(u - u'A' + 'a');
        }
        m_readings.insert(c, letters);
        return letters;
    }

private:
    std::unique_ptr<icu::Transliterator> m_transliterator;
    QHash<char32_t, QByteArray> m_readings;
};

namespace {

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

char lower(char32_t c)
{
    return char(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
}

bool isHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN;
}

// Whether `syllables` (as PinyinMatcher::syllables gives them) spell `query` by the rule in
// pinyin.h. A query can often be split among the syllables in more than one way (for 西安,
// xian must be read as xi and an, not as x and then ian), so every split is followed at once:
// the set of positions in the query that the syllables read so far can have reached. That is
// one pass over the syllables, however the name and the query are made.
bool spells(QByteArrayView syllables, QByteArrayView query)
{
    const qsizetype end = query.size();
    if (end == 0 || syllables.isEmpty())
        return false;
    QVarLengthArray<bool, 64> reached(end, false);
    QVarLengthArray<bool, 64> next(end, false);
    reached[0] = true;
    qsizetype from = 0;
    while (from < syllables.size()) {
        qsizetype to = syllables.indexOf(' ', from);
        if (to < 0)
            to = syllables.size();
        const QByteArrayView syllable = syllables.sliced(from, to - from);
        from = to + 1;

        std::fill(next.begin(), next.end(), false);
        bool any = false;
        for (qsizetype at = 0; at < end; ++at) {
            if (!reached[at])
                continue;
            const QByteArrayView rest = query.sliced(at);
            // The query ends in this syllable: its start, its initial or all of it.
            if (syllable.startsWith(rest))
                return true;
            // Otherwise the query goes on after it: only the initial or the whole syllable.
            // Both leave part of the query to read, so `next` stays within it.
            if (rest.startsWith(syllable)) {
                next[at + syllable.size()] = true;
                any = true;
            }
            if (rest.front() == syllable.front()) {
                next[at + 1] = true;
                any = true;
            }
        }
        if (!any)
            return false;
        std::swap(reached, next);
    }
    return false;
}

} // namespace

PinyinMatcher::PinyinMatcher() = default;
PinyinMatcher::~PinyinMatcher() = default;

QByteArray PinyinMatcher::query(QStringView text)
{
    QByteArray letters;
    letters.reserve(text.size());
    for (const QChar c : text) {
        if (c == u' ')
            continue;
        if (!isAsciiLetter(c.unicode()))
            return {};
        letters += lower(c.unicode());
    }
    return letters;
}

bool PinyinMatcher::matches(const QString& name, QByteArrayView query)
{
    if (query.isEmpty())
        return false;
    return spells(syllables(name), query);
}

QByteArray PinyinMatcher::syllables(const QString& name)
{
    const auto found = m_names.constFind(name);
    if (found != m_names.cend())
        return found.value();
    QByteArray read = this->read(name);
    m_names.insert(name, read);
    return read;
}

QByteArray PinyinMatcher::read(const QString& name)
{
    QByteArray out;
    bool hasHan = false;
    bool inLetters = false;
    const auto startSyllable = [&out] {
        if (!out.isEmpty())
            out += ' ';
    };
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size;) {
        char32_t c = name[i].unicode();
        ++i;
        if (QChar::isHighSurrogate(c) && i < size && name[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[i++].unicode());

        if (isAsciiLetter(c)) {
            if (!inLetters)
                startSyllable();
            out += lower(c);
            inLetters = true;
            continue;
        }
        inLetters = false;
        if (!isHan(c))
            continue;
        if (!m_reader)
            m_reader = std::make_unique<HanReader>();
        const QByteArray reading = m_reader->reading(c);
        if (reading.isEmpty())
            continue;
        startSyllable();
        out += reading;
        hasHan = true;
    }
    return hasHan ? out : QByteArray();
}
