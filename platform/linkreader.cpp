#include "linkreader.h"

#include <QStringDecoder>

namespace platform::lnk {

QString Window::decodeAnsi(QByteArrayView raw, const char* codePage)
{
    QStringDecoder decoder(codePage, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(DefaultAnsiCodePage, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(raw);
    // A lead byte at the very end would be held back for a next call that never comes;
    // a NUL after it makes the decoder report it (as U+FFFD) and is taken off again.
    QString text = decoder.decode(raw.toByteArray() + '\0');
    text.chop(1);
    return text;
}

QString Window::decodeUtf16(QByteArrayView raw)
{
    QString text(raw.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(raw.data() + 2 * i));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

std::optional<QString> optionalUnicode(const Window& structure, quint32 offset, quint32 headerSize)
{
    if (offset == 0)
        return QString();
    if (!offsetInside(offset, headerSize, structure))
        return std::nullopt;
    return structure.unicodeString(offset);
}

QByteArrayView untilNul(QByteArrayView field)
{
    const qsizetype end = field.indexOf('\0');
    return end < 0 ? field : field.first(end);
}

} // namespace platform::lnk
