#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>

// Finding Chinese names by pinyin typed in Latin letters.
//
// A name's syllables, in the order of its characters:
//  - each Han character gives one: its reading by ICU's "Han-Latin" transform, tone marks
//    removed ("Latin-ASCII"), in lower case: 报告 gives bao, gao; 绿 gives lu (ü is written u).
//    The reading is ICU's, one per character whatever its neighbours: a character with several
//    readings always reads the same (行 is xing, in 银行 too; 乐 is le, in 音乐 too). That is
//    enough to find a name, and a character reads the same in every name;
//  - each run of ASCII letters gives one, in lower case: QQ音乐 gives qq, yin, le;
//  - anything else (digits, punctuation, spaces, letters of other scripts, a Han character
//    ICU has no reading for) gives none and ends a run of letters: 360安全卫士 gives an, quan,
//    wei, shi.
// A name with no Han character that ICU reads has no pinyin: only the ordinary search finds it.
//
// The query is the typed text when that holds nothing but ASCII letters and spaces and at least
// one letter, with the spaces left out and the letters in lower case ("Bao Gao" is baogao).
// Any other text is no query and matches no name.
//
// A name matches when its syllables, from the first one on and none skipped, spell the whole
// query, each syllable typed in one of three ways:
//  - its first letter alone,
//  - the whole syllable,
//  - only for the syllable where the query ends: any start of it.
// The syllables after that one are free. So 报告 is matched by b, ba, bao, bg, bga, bgao, baog,
// baoga and baogao, and not by gao (it does not start at the first syllable), baogaox (longer
// than the name) or bagao (ba is only a start of bao, and the query goes on after it). Mixed
// names follow the same rule: QQ音乐 is matched by q, qq, qqy, qqyl, qqyin, qqyinl, qqyinle
// and qyl.
//
// Each distinct name is read once and its syllables kept for the matcher's lifetime; ICU's
// transliterator is created on the first name that has a Han character, and each Han
// character is transliterated once. One matcher serves one thread.
class PinyinMatcher
{
public:
    PinyinMatcher();
    ~PinyinMatcher();
    PinyinMatcher(const PinyinMatcher&) = delete;
    PinyinMatcher& operator=(const PinyinMatcher&) = delete;

    // The query that `text` types, as described above; empty when the text is none.
    static QByteArray query(QStringView text);

    // Whether `name` matches `query`, a result of query() (an empty one matches nothing).
    // Throws OndrelError when ICU cannot provide the Han-Latin transform.
    bool matches(const QString& name, QByteArrayView query);

    // The name's syllables, separated by single spaces ("qq yin le"); empty for a name without
    // pinyin. Throws as matches() does.
    QByteArray syllables(const QString& name);

private:
    class HanReader;
    QByteArray read(const QString& name);

    std::unique_ptr<HanReader> m_reader;
    QHash<QString, QByteArray> m_names;
};
