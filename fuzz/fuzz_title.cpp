// Title extraction from the two bodies a lookup receives: the detector on the first, the
// decoding it picks and the title pattern on the second. Everything after the fetches.
#include "core/ondrelerror.h"
#include "fuzzcheck.h"
#include "intake/gettitle.h"

#include <QStringDecoder>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest is shared between the two bodies: a server mostly
    // answers both fetches alike, but need not.
    const unsigned char how = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray first = rest;
    QByteArray second = rest;
    if (how & 1) {
        const qsizetype cut = rest.size() * (how >> 1) / 128;
        first = rest.first(cut);
        second = rest.sliced(cut);
    }

    const std::optional<QString> answer = intake::detectCharset(first);
    if (answer) {
        FUZZ_CHECK(!answer->isEmpty());
        // The decoder knows Chinese text by one name only.
        FUZZ_CHECK(*answer != QLatin1String("GB18030") && *answer != QLatin1String("GBK"));
    }

    // Bit 7 of the first byte: the answer carried a Content-Type whose charset is the first
    // line of the second body (any bytes a server may send there).
    QByteArray contentType;
    if (how & 0x80)
        contentType = "text/html; charset=" + second.left(second.indexOf('\n') + 1).left(64);

    QString title;
    try {
        title = intake::titleFromBodies(first, second, contentType);
    } catch (const OndrelError&) {
        // No title: the one failure there is. Any other exception escapes and is a crash.
        return 0;
    }
    FUZZ_CHECK(second.contains("<title>") && second.contains("</title>"));
    // Shown as one line of plain text: no control characters, no blanks at the ends.
    for (QChar c : title)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    FUZZ_CHECK(title == title.trimmed());
    FUZZ_CHECK(fuzz::isWellFormed(title));
    FUZZ_CHECK(intake::titleFromPage(second, answer, contentType) == title);
    // The decoder chosen is always one this machine has.
    const QByteArray decoder = intake::pageDecoder(second, contentType, answer).toLatin1();
    FUZZ_CHECK(QStringDecoder(decoder.constData()).isValid());
    return 0;
}
