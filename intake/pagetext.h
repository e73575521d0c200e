#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading the text of a fetched web page: which encoding it is in, and the title as a user
// reads it. Pure functions on bytes, fuzzed directly.
namespace intake {

// Where the name of a page's encoding came from; the first that names one Qt can decode wins.
enum class CharsetSource
{
    ByteOrderMark, // EF BB BF, FF FE, FE FF at the very start
    HttpHeader,    // charset=... in the answer's Content-Type
    MetaTag,       // <meta charset=...> or <meta http-equiv=... content="...; charset=...">
};

struct DeclaredCharset
{
    QString decoder; // a name QStringDecoder knows
    CharsetSource source = CharsetSource::HttpHeader;
};

// The encoding a page names for itself: its byte-order mark, else the charset of its
// Content-Type header, else a <meta> declaration near its start. Nothing when it names none,
// or only encodings no decoder here knows.
std::optional<DeclaredCharset> declaredCharset(const QByteArray& page,
                                               const QByteArray& contentType);

// The decoder for an encoding label as pages and the detector write it: the GB family
// (GB2312, GBK, GB18030 and their aliases) is read as GB18030, which holds both others and
// turns each invalid byte into U+FFFD; Latin-1 and ASCII labels as windows-1252, as browsers
// do. Nothing when no decoder here knows the label.
std::optional<QString> decoderForLabel(const QString& label);

// `bytes` decoded with the decoder `name` (from decoderForLabel); invalid bytes become U+FFFD.
QString decodePage(const QByteArray& bytes, const QString& name);

// HTML character references in `text` decoded: named ones (&amp; &lt; &nbsp; ...), decimal
// (&#20013;) and hexadecimal (&#x4E2D;). A reference this table does not know stays as it is;
// a number that names no character becomes U+FFFD.
QString decodeCharacterReferences(const QString& text);

// A found title as a user reads it: references decoded, control characters (a decoded line
// feed among them) turned into blanks, white space at both ends removed.
QString readableTitle(const QString& raw);

} // namespace intake
