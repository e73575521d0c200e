// The desktop-entry reader and the Exec splitter on any bytes. The splitter's result is
// started without a shell, so it must be exactly what the quoting rules say: checked by
// quoting every argument again and splitting that.
#include "fuzzcheck.h"
#include "platform/desktopentry.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

// The desktop-entry quoting of one argument: double quotes, a backslash before the four
// characters that need one inside them, and "%%" for a literal percent sign.
QString quoted(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

void checkSplit(const QString& exec)
{
    QString error;
    const auto arguments = platform::splitExec(exec, &error);
    if (!arguments) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    FUZZ_CHECK(!arguments->isEmpty());
    FUZZ_CHECK(!arguments->first().isEmpty());

    QStringList requoted;
    for (const QString& argument : *arguments)
        requoted << quoted(argument);
    const auto again = platform::splitExec(requoted.join(QLatin1Char(' ')));
    FUZZ_CHECK(again && *again == *arguments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The same bytes as an Exec line of their own, and as a whole entry.
    checkSplit(QString::fromUtf8(bytes));

    const auto entry = platform::DesktopEntry::parse(bytes);
    if (!entry)
        return 0;
    for (const char* locale : {"zh_CN", "sr_RS@latin", "de_DE.UTF-8", "C", ""}) {
        const QString name =
            entry->localizedValue(QStringLiteral("Name"), QString::fromLatin1(locale));
        // The name becomes a tile's text and a stored column.
        FUZZ_CHECK(fuzz::isWellFormed(name));
    }
    if (entry->contains(QStringLiteral("Exec")))
        checkSplit(entry->value(QStringLiteral("Exec")));
    return 0;
}
