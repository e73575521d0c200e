#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

// Finding Chinese names by pinyin typed in Latin letters.
//
// A name's syllables, in the order of its characters:
//  - each Han character gives one: its readings, each in lower-case ASCII letters without
//    tone marks (ü is written u). The first is always ICU's, by its "Han-Latin" transform
//    followed by "Latin-ASCII", as the build read it into a table (core/pinyintable.h): 报告
//    gives bao, gao; 绿 gives lu. ICU reads each character one way whatever its neighbours,
//    and for a character with several readings that is often not the one a name means (ICU
//    reads 乐 as le, in 音乐 too, where it is yue). So for some common polyphonic characters
//    a second table, in pinyin.cpp, adds their other readings as
//    alternatives, after ICU's and without repeating it: 乐 gives le/yue, 行 xing/hang,
//    长 zhang/chang, 重 zhong/chong. The readings are the character's, not the word's:
//    in 音乐, 乐 may be typed le as well as yue. A character outside the table has ICU's
//    reading only, and one that ICU gives nothing for has the table's, if any;
//  - each run of ASCII letters gives one, in lower case: QQ音乐 gives qq, yin, le/yue;
//  - anything else (digits, punctuation, spaces, letters of other scripts, a Han character
//    with no reading) gives none and ends a run of letters: 360安全卫士 gives an, quan, wei,
//    shi.
// A name with no Han character that has a reading has no pinyin: only the ordinary search finds
// it.
//
// The query is the typed text when that holds nothing but ASCII letters and spaces and at least
// one letter, with the spaces left out and the letters in lower case ("Bao Gao" is baogao).
// Any other text is no query and matches no name.
//
// A name matches when its syllables, from the first one on and none skipped, spell the whole
// query, each syllable typed by any one of its readings in one of three ways:
//  - the reading's first letter alone,
//  - the whole reading,
//  - only for the syllable where the query ends: any start of the reading.
// The syllables after that one are free. So 报告 is matched by b, ba, bao, bg, bga, bgao, baog,
// baoga and baogao, and not by gao (it does not start at the first syllable), baogaox (longer
// than the name) or bagao (ba is only a start of bao, and the query goes on after it). Each
// character's reading is chosen on its own, and a syllable is typed by one reading only, never
// by the start of one and the rest of another: 银行 is matched by yh, yinhang, yx and yinxing,
// not by yinhing; 长城 by cc, changcheng and also zc and zhangcheng. Mixed names follow the same
// rule: QQ音乐 is matched by q, qq, qqy, qqyl, qqyy, qqyin, qqyinl, qqyinle, qqyinyue and qyy,
// and not by qqyinlo.
//
// Each distinct name is read once and its syllables kept for the matcher's lifetime; reading
// looks each character up in the built-in table, with no ICU at run time, and the readings of
// a polyphonic character are put together once per matcher. Matching is one pass over the
// syllables, however many readings they have. One matcher serves one thread.
class PinyinMatcher
{
public:
    PinyinMatcher();
    ~PinyinMatcher();
    PinyinMatcher(const PinyinMatcher&) = delete;
    PinyinMatcher& operator=(const PinyinMatcher&) = delete;

    // Tests only: while on, reading a name throws std::bad_alloc, as running out of memory
    // would. With the readings built in, that is all that can still fail in the matcher (the
    // search around it can fail in SQLite too); tests use it to see what a search does then.
    static void setFailAsOutOfMemory(bool on);

    // The query that `text` types, as described above; empty when the text is none.
    static QByteArray query(QStringView text);

    // Whether `name` matches `query`, a result of query() (an empty one matches nothing).
    bool matches(const QString& name, QByteArrayView query);

    // The name's syllables, separated by single spaces, each syllable's readings separated by
    // '/' with ICU's first ("qq yin le/yue" for QQ音乐, "bao gao" for 报告); empty for a name
    // without pinyin.
    QByteArray syllables(const QString& name);

private:
    QByteArrayView reading(char32_t c);
    QByteArray read(const QString& name);

    QHash<char32_t, QByteArray> m_polyphonic;
    QHash<QString, QByteArray> m_names;
};
