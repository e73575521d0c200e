#include "pinyin.h"

#include "core/pinyintable.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <new>

namespace {

// Common characters that have more than one reading, with all of their readings in lower-case
// ASCII (toneless, ü as u), alternatives separated by '/', and a word for each reading. ICU
// reads every character one way, and for these that is often not the way a name means it (乐
// is le to ICU, yue in 音乐), so these readings are offered alongside ICU's. ICU's reading is
// listed too, so that which readings a character has does not hang on the ICU version. Kept
// to characters that turn up in program, file and site names, and to readings that still
// differ once the tones are gone (几 is ji either way, so it is not here).
struct Readings
{
    char16_t character;
    const char* readings;
};
constexpr Readings kPolyphonic[] = {
    {u'乐', "yue/le"},        // 音乐, 快乐
    {u'行', "hang/xing"},     // 银行, 行程
    {u'长', "zhang/chang"},   // 长大, 长城
    {u'重', "chong/zhong"},   // 重庆, 重要
    {u'传', "zhuan/chuan"},   // 传记, 传输
    {u'调', "diao/tiao"},     // 调查, 调节
    {u'还', "huan/hai"},      // 还原, 还是
    {u'便', "pian/bian"},     // 便宜, 方便
    {u'藏', "zang/cang"},     // 西藏, 收藏
    {u'曾', "zeng/ceng"},     // 曾 the surname, 曾经
    {u'单', "shan/dan"},      // 单 the surname, 单机
    {u'解', "xie/jie"},       // 解 the surname, 解压
    {u'朝', "zhao/chao"},     // 朝阳, 朝代
    {u'都', "dou/du"},        // 都是, 成都
    {u'觉', "jiao/jue"},      // 睡觉, 感觉
    {u'会', "kuai/hui"},      // 会计, 会议
    {u'了', "liao/le"},       // 了解, 好了
    {u'差', "cha/chai/ci"},   // 差异, 出差, 参差
    {u'地', "di/de"},         // 地图, 慢慢地
    {u'的', "de/di"},         // 我的, 目的
    {u'和', "he/huo/hu"},     // 和平, 暖和, 和牌
    {u'落', "luo/la/lao"},    // 落叶, 落下, 落枕
    {u'没', "mei/mo"},        // 没有, 淹没
    {u'省', "sheng/xing"},    // 省份, 反省
    {u'说', "shuo/shui"},     // 说明, 游说
    {u'系', "xi/ji"},         // 系统, 系鞋带
    {u'校', "xiao/jiao"},     // 学校, 校对
    {u'血', "xue/xie"},       // 血液, 流血了
    {u'着', "zhe/zhao/zhuo"}, // 看着, 着急, 着陆
    {u'仔', "zai/zi"},        // 牛仔, 仔细
    {u'区', "qu/ou"},         // 地区, 区 the surname
    {u'参', "can/shen/cen"},  // 参数, 人参, 参差
    {u'大', "da/dai"},        // 大学, 大夫
    {u'率', "lu/shuai"},      // 效率, 率领
    {u'柏', "bai/bo"},        // 柏树, 柏林
    {u'薄', "bao/bo"},        // 薄饼, 薄弱
    {u'给', "gei/ji"},        // 给你, 供给
    {u'角', "jiao/jue"},      // 角落, 角色
    {u'弹', "tan/dan"},       // 弹琴, 子弹
    {u'朴', "pu/piao/po"},    // 朴素, 朴 the surname, 朴刀
    {u'强', "qiang/jiang"},   // 强大, 倔强
    {u'宿', "su/xiu"},        // 宿舍, 星宿
    {u'盛', "sheng/cheng"},   // 盛大, 盛饭
    {u'降', "jiang/xiang"},   // 下降, 投降
    {u'数', "shu/shuo"},      // 数据, 数见不鲜
    {u'种', "zhong/chong"},   // 种子, 种 the surname
    {u'露', "lu/lou"},        // 露水, 露脸
    {u'模', "mo/mu"},         // 模型, 模样
    {u'壳', "ke/qiao"},       // 贝壳, 地壳
    {u'得', "de/dei"},        // 得到, 得去
    {u'卡', "ka/qia"},        // 卡片, 关卡
    {u'屏', "ping/bing"},     // 屏幕, 屏息
    {u'厦', "sha/xia"},       // 大厦, 厦门
    {u'什', "shen/shi"},      // 什么, 什锦
    {u'查', "cha/zha"},       // 查找, 查 the surname
    {u'识', "shi/zhi"},       // 识别, 标识
    {u'称', "cheng/chen"},    // 名称, 对称
    {u'似', "si/shi"},        // 相似, 似的
    {u'色', "se/shai"},       // 颜色, 掉色
    {u'塞', "sai/se"},        // 要塞, 堵塞
    {u'度', "du/duo"},        // 速度, 揣度
    {u'奇', "qi/ji"},         // 奇怪, 奇数
    {u'泊', "bo/po"},         // 停泊, 湖泊
    {u'拓', "tuo/ta"},        // 拓展, 拓本
    {u'曝', "pu/bao"},        // 一曝十寒, 曝光
    {u'剥', "bo/bao"},        // 剥削, 剥皮
    {u'折', "zhe/she"},       // 折叠, 折本
    {u'扎', "zha/za"},        // 扎针, 包扎
    {u'车', "che/ju"},        // 汽车, the chariot in chess
    {u'番', "fan/pan"},       // 番茄, 番禺
    {u'莞', "guan/wan"},      // 东莞, 莞尔
    {u'六', "liu/lu"},        // 六月, 六安
    {u'仇', "chou/qiu"},      // 仇恨, 仇 the surname
    {u'钥', "yao/yue"},       // 钥匙, 锁钥
    {u'栅', "zha/shan"},      // 栅栏, 栅格
    {u'削', "xiao/xue"},      // 削皮, 削减
    {u'熟', "shu/shou"},      // 成熟, 饭熟了
};

// The same table in character order, for a binary search: the list above stays in the order
// it is easiest to read and extend in.
constexpr auto kPolyphonicByCharacter = [] {
    std::array<Readings, std::size(kPolyphonic)> sorted{};
    std::copy(std::begin(kPolyphonic), std::end(kPolyphonic), sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const Readings& a, const Readings& b) { return a.character < b.character; });
    return sorted;
}();
// Only one entry of a character would ever be found.
static_assert(std::adjacent_find(kPolyphonicByCharacter.begin(), kPolyphonicByCharacter.end(),
                                 [](const Readings& a, const Readings& b) {
                                     return a.character == b.character;
                                 }) == kPolyphonicByCharacter.end(),
              "a character is listed twice in kPolyphonic");

// The table's readings of `c`, or null when it has none.
const char* polyphonic(char32_t c)
{
    const auto found = std::lower_bound(
        kPolyphonicByCharacter.begin(), kPolyphonicByCharacter.end(), c,
        [](const Readings& entry, char32_t key) { return char32_t(entry.character) < key; });
    if (found == kPolyphonicByCharacter.end() || found->character != c)
        return nullptr;
    return found->readings;
}

std::atomic<bool> g_failAsOutOfMemory = false;

} // namespace

void PinyinMatcher::setFailAsOutOfMemory(bool on)
{
    g_failAsOutOfMemory = on;
}

// The character's syllable: its readings in lower-case ASCII letters separated by '/', ICU's
// (from the built-in table) first and then the extra table's other ones ("le/yue"); empty when
// neither has a reading. Only the characters of the extra table are worked out and kept: every
// other syllable is the built-in table's text itself.
QByteArrayView PinyinMatcher::reading(char32_t c)
{
    const QByteArrayView icu = pinyintable::reading(c);
    const char* table = polyphonic(c);
    if (!table)
        return icu;
    const auto found = m_polyphonic.constFind(c);
    if (found != m_polyphonic.cend())
        return found.value();
    // The table lists ICU's reading too, as a rule: a reading already taken is skipped, so
    // that no alternative is tried twice, and ICU's stays first even where the table lacks it.
    QByteArrayList readings;
    if (!icu.isEmpty())
        readings << icu.toByteArray();
    for (const QByteArray& other : QByteArray(table).split('/')) {
        if (!readings.contains(other))
            readings << other;
    }
    return m_polyphonic.insert(c, readings.join('/')).value();
}

namespace {

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

char lower(char32_t c)
{
    return char(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
}

// Whether `syllables` (as PinyinMatcher::syllables gives them) spell `query` by the rule in
// pinyin.h. A query can often be split among the syllables in more than one way (for 西安,
// xian must be read as xi and an, not as x and then ian), and a syllable can have several
// readings, so every split and every reading is followed at once: the set of positions in the
// query that the syllables read so far can have reached, whichever readings they were read
// by. That is one pass over the syllables, however the name and the query are made, and a
// name of many polyphonic characters costs no more than its readings one after another.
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
            // Each reading on its own: a query never takes the start of one and the rest of
            // another.
            qsizetype readingFrom = 0;
            while (readingFrom < syllable.size()) {
                qsizetype readingTo = syllable.indexOf('/', readingFrom);
                if (readingTo < 0)
                    readingTo = syllable.size();
                const QByteArrayView reading =
                    syllable.sliced(readingFrom, readingTo - readingFrom);
                readingFrom = readingTo + 1;
                // The query ends in this syllable: its start, its initial or all of it.
                if (reading.startsWith(rest))
                    return true;
                // Otherwise the query goes on after it: only the initial or the whole
                // reading. Both leave part of the query to read, so `next` stays within it.
                if (rest.startsWith(reading)) {
                    next[at + reading.size()] = true;
                    any = true;
                }
                if (rest.front() == reading.front()) {
                    next[at + 1] = true;
                    any = true;
                }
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
    if (g_failAsOutOfMemory)
        throw std::bad_alloc();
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
        const QByteArrayView reading = this->reading(c);
        if (reading.isEmpty())
            continue;
        startSyllable();
        out += reading;
        hasHan = true;
    }
    return hasHan ? out : QByteArray();
}
