/*
 * Takes a fetched page from raw bytes to a title fit for display. declaredCharset looks for the
 * page's own statement of its encoding and passes header and meta labels through decoderForLabel,
 * so that its answer is a name decodePage can use. Title text cut from the decoded page then goes
 * through readableTitle, which calls decodeCharacterReferences before it cleans up blanks. The
 * functions share no changing state: their tables and patterns are constants built on first use.
 */
#include "pagetext.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace intake {

namespace {

// Declarations are searched for in the head of a page only: a browser stops looking after
// the first kilobyte, real pages put them further down but not beyond this.
constexpr qsizetype kMetaSearchBytes = 64 * 1024;

// The label tables are compared exactly, so case and outer blanks have to go first: " GBK " is
// looked up as "gbk".
QString normalisedLabel(const QString& label)
{
    return label.trimmed().toLower();
}

std::optional<QString> decoderForLabelFromMeta(const QString& label)
{
    // A page that could be read far enough to find its <meta> is in an encoding where ASCII is
    // ASCII: a declared UTF-16 is a mistake, and browsers read such a page as UTF-8.
    if (normalisedLabel(label).startsWith(QLatin1String("utf-16")))
        return QStringLiteral("UTF-8");
    return decoderForLabel(label);
}

} // namespace

// Tries the alias tables before Qt's own lookup. The order matters: a label such as "gb2312" must
// give GB18030, not whatever narrower converter ICU may have under that name.
std::optional<QString> decoderForLabel(const QString& label)
{
    const QString name = normalisedLabel(label);
    if (name.isEmpty())
        return std::nullopt;
    static const QStringList gbFamily = {
        QStringLiteral("gb2312"),     QStringLiteral("gbk"),
        QStringLiteral("gb18030"),    QStringLiteral("x-gbk"),
        QStringLiteral("gb_2312-80"), QStringLiteral("gb_2312"),
        QStringLiteral("csgb2312"),   QStringLiteral("chinese"),
        QStringLiteral("euc-cn"),     QStringLiteral("x-euc-cn"),
        QStringLiteral("cp936"),      QStringLiteral("windows-936"),
        QStringLiteral("iso-ir-58"),  QStringLiteral("csiso58gb231280")};
    if (gbFamily.contains(name))
        return QStringLiteral("GB18030");
    static const QStringList westernFamily = {
        QStringLiteral("iso-8859-1"), QStringLiteral("iso8859-1"),    QStringLiteral("iso_8859-1"),
        QStringLiteral("latin1"),     QStringLiteral("l1"),           QStringLiteral("cp819"),
        QStringLiteral("ibm819"),     QStringLiteral("us-ascii"),     QStringLiteral("ascii"),
        QStringLiteral("cp1252"),     QStringLiteral("windows-1252"), QStringLiteral("x-cp1252")};
    if (westernFamily.contains(name))
        return QStringLiteral("windows-1252");
    if (name == QLatin1String("utf8") || name == QLatin1String("unicode-1-1-utf-8"))
        return QStringLiteral("UTF-8");
    // Names reach ICU (through Qt) from outside: keep them to what an encoding name can hold.
    static const QRegularExpression plausible(QStringLiteral("^[a-z0-9][a-z0-9_.:()+-]{0,39}$"));
    // Allows one leading letter or digit and up to 39 more characters, 40 in all. A longer name,
    // or one with a blank or a non-ASCII letter, counts as unknown and never reaches the converter
    // lookup.
    if (!plausible.match(name).hasMatch())
        return std::nullopt;
    // The pattern has let through ASCII only, so this conversion loses nothing.
    const QByteArray ascii = name.toLatin1();
    QStringDecoder decoder(ascii.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    // Prefers the decoder's own name, so that different aliases can come out alike; the accepted
    // label serves when the decoder reports no name.
    return decoder.name() ? QString::fromLatin1(decoder.name()) : QString::fromLatin1(ascii);
}

// Returns at the first source that yields a usable decoder. A header or meta label that
// decoderForLabel rejects does not end the search; the next candidate gets its turn.
std::optional<DeclaredCharset> declaredCharset(const QByteArray& page,
                                               const QByteArray& contentType)
{
    // The three marks differ in their first byte, so at most one can match and their order among
    // themselves is free. They must precede the header and meta searches, which they overrule.
    if (page.startsWith("\xEF\xBB\xBF"))
        return DeclaredCharset{QStringLiteral("UTF-8"), CharsetSource::ByteOrderMark};
    if (page.startsWith("\xFF\xFE"))
        return DeclaredCharset{QStringLiteral("UTF-16LE"), CharsetSource::ByteOrderMark};
    if (page.startsWith("\xFE\xFF"))
        return DeclaredCharset{QStringLiteral("UTF-16BE"), CharsetSource::ByteOrderMark};

    static const QRegularExpression headerCharset(
        QStringLiteral("charset\\s*=\\s*[\"']?\\s*([^\"';\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first 1024 bytes of the header are searched, which bounds the work on an overlong
    // one. From text/html; charset="GBK" the capture is GBK, without the quotes.
    const QRegularExpressionMatch header =
        headerCharset.match(QString::fromLatin1(contentType.left(1024)));
    if (header.hasMatch()) {
        if (const std::optional<QString> name = decoderForLabel(header.captured(1)))
            return DeclaredCharset{*name, CharsetSource::HttpHeader};
    }

    // Both forms: <meta charset="x"> and <meta http-equiv="Content-Type" content="...; charset=x">.
    // Read as Latin-1: the declaration itself is ASCII in every encoding it may name.
    static const QRegularExpression metaCharset(
        QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:()+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(page.left(kMetaSearchBytes));
    QRegularExpressionMatchIterator metas = metaCharset.globalMatch(head);
    // Goes through the declarations in page order, so one with an unknown label does not hide a
    // usable one after it.
    while (metas.hasNext()) {
        if (const std::optional<QString> name = decoderForLabelFromMeta(metas.next().captured(1)))
            return DeclaredCharset{*name, CharsetSource::MetaTag};
    }
    return std::nullopt;
}

QString decodePage(const QByteArray& bytes, const QString& name)
{
    const QByteArray ascii = name.toLatin1();
    // Stateless means nothing is held back for a later call: a character cut off at the end of a
    // truncated body is treated as invalid now.
    QStringDecoder decoder(ascii.constData(), QStringDecoder::Flag::Stateless);
    // An unknown name falls back to UTF-8, so the caller gets text whatever name it passes.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // ICU's converters put U+001A (SUBSTITUTE) where a byte sequence is invalid; a page never
    // means that control character, and every other decoder here writes U+FFFD.
    text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

// Makes one pass from left to right and never rescans its output, so "&amp;lt;" becomes "&lt;" and
// not "<".
QString decodeCharacterReferences(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    // The references titles really use; the full HTML table has two thousand more.
    static const QHash<QString, char32_t> named = {
        {QStringLiteral("amp"), U'&'},      {QStringLiteral("lt"), U'<'},
        {QStringLiteral("gt"), U'>'},       {QStringLiteral("quot"), U'"'},
        {QStringLiteral("apos"), U'\''},    {QStringLiteral("nbsp"), 0xA0},
        {QStringLiteral("copy"), 0xA9},     {QStringLiteral("reg"), 0xAE},
        {QStringLiteral("trade"), 0x2122},  {QStringLiteral("hellip"), 0x2026},
        {QStringLiteral("mdash"), 0x2014},  {QStringLiteral("ndash"), 0x2013},
        {QStringLiteral("lsquo"), 0x2018},  {QStringLiteral("rsquo"), 0x2019},
        {QStringLiteral("ldquo"), 0x201C},  {QStringLiteral("rdquo"), 0x201D},
        {QStringLiteral("laquo"), 0xAB},    {QStringLiteral("raquo"), 0xBB},
        {QStringLiteral("middot"), 0xB7},   {QStringLiteral("bull"), 0x2022},
        {QStringLiteral("times"), 0xD7},    {QStringLiteral("divide"), 0xF7},
        {QStringLiteral("euro"), 0x20AC},   {QStringLiteral("yen"), 0xA5},
        {QStringLiteral("pound"), 0xA3},    {QStringLiteral("cent"), 0xA2},
        {QStringLiteral("sect"), 0xA7},     {QStringLiteral("deg"), 0xB0},
        {QStringLiteral("plusmn"), 0xB1},   {QStringLiteral("para"), 0xB6},
        {QStringLiteral("ensp"), 0x2002},   {QStringLiteral("emsp"), 0x2003},
        {QStringLiteral("thinsp"), 0x2009}, {QStringLiteral("zwnj"), 0x200C},
        {QStringLiteral("zwj"), 0x200D},    {QStringLiteral("rarr"), 0x2192},
        {QStringLiteral("larr"), 0x2190},   {QStringLiteral("hearts"), 0x2665},
        {QStringLiteral("iexcl"), 0xA1},    {QStringLiteral("iquest"), 0xBF},
        {QStringLiteral("auml"), 0xE4},     {QStringLiteral("ouml"), 0xF6},
        {QStringLiteral("uuml"), 0xFC},     {QStringLiteral("Auml"), 0xC4},
        {QStringLiteral("Ouml"), 0xD6},     {QStringLiteral("Uuml"), 0xDC},
        {QStringLiteral("szlig"), 0xDF},    {QStringLiteral("eacute"), 0xE9},
        {QStringLiteral("egrave"), 0xE8},   {QStringLiteral("agrave"), 0xE0},
        {QStringLiteral("ccedil"), 0xE7},   {QStringLiteral("ntilde"), 0xF1},
    };
    // Numbers 0x80 to 0x9F name windows-1252 characters in HTML, as pages written on Windows
    // meant them.
    static const char16_t windows1252[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Groups 1, 2 and 3 hold a decimal number, a hexadecimal number or a name. The semicolon is
    // required, so "&copy 2020" stays as written, as does a number of more than eight digits.
    static const QRegularExpression reference(
        QStringLiteral("&(?:#([0-9]{1,8})|#[xX]([0-9A-Fa-f]{1,8})|([A-Za-z][A-Za-z0-9]{1,31}));"));

    QString out;
    out.reserve(text.size());
    // End of the last reference handled; text from here on is not yet copied. In "A&amp;B" the
    // match spans 1 to 6: "A" is copied, this becomes 6, "&" is added, and "B" follows after the
    // loop.
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        char32_t code = 0;
        // A group that took no part has length 0, and a number group that did has at least one
        // digit, so the lengths tell which form matched.
        if (m.capturedLength(1) || m.capturedLength(2)) {
            bool ok = false;
            const qulonglong number = m.capturedLength(1) ? m.captured(1).toULongLong(&ok, 10)
                                                          : m.captured(2).toULongLong(&ok, 16);
            // Zero, values above the Unicode range and lone surrogates name no character; a
            // surrogate would leave malformed UTF-16 in the title. The table index below starts at
            // 0x80: "&#150;" gives 150 - 128 = 22, the en dash 0x2013.
            if (!ok || number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
                code = 0xFFFD;
            else if (number >= 0x80 && number <= 0x9F)
                code = windows1252[number - 0x80];
            else
                code = char32_t(number);
        } else {
            // The lookup is case-sensitive, as it must be to keep "auml" and "Auml" apart.
            const auto found = named.constFind(m.captured(3));
            if (found == named.constEnd()) {
                // Copied back whole, with "&" and ";". The start position has already moved past
                // it, so it is not copied twice.
                out += m.captured(0);
                continue;
            }
            code = found.value();
        }
        // Going through UCS-4 gives characters above 0xFFFF their surrogate pair: 0x1F600 becomes
        // D83D DE00.
        out += QString::fromUcs4(&code, 1);
    }
    out += QStringView(text).mid(from);
    return out;
}

QString readableTitle(const QString& raw)
{
    // References are decoded before the clean-up, so that the characters they produce are cleaned
    // too: "&#10;Home" first gains a line feed, then a blank, and ends as "Home".
    QString title = decodeCharacterReferences(raw);
    for (QChar& c : title) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return title.trimmed();
}

} // namespace intake
