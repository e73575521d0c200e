#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdio>
#include <cstdlib>

// A broken invariant is a crash for libFuzzer: it keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__,            \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzz {

// Text that any later step (a path, a UTF-8 column of line.db, a label) takes without loss:
// no lone surrogate, so that encoding to UTF-8 and back gives the same text. (QString::fromUtf8
// would also drop a leading byte-order mark; line.db keeps it, so the check does too.)
inline bool isWellFormed(const QString& text)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return text.isValidUtf16() && QString(utf8.decode(text.toUtf8())) == text;
}

} // namespace fuzz
