// The shortcut reader on any bytes: it must never read outside them (the sanitizers see to
// that), and what it returns must be usable as a path in any code page it is read in.
#include "fuzzcheck.h"
#include "platform/shelllink.h"

#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto link = platform::parseShellLink(bytes);
    if (!link)
        return 0;

    for (const QString* text : {&link->name, &link->relativePath, &link->workingDir,
                                &link->arguments, &link->iconLocation})
        FUZZ_CHECK(fuzz::isWellFormed(*text));

    const QList<platform::LinkPath> targets = link->targets();
    for (const platform::LinkPath& path : targets) {
        FUZZ_CHECK(!path.isEmpty());
        for (const char* codePage : {"GB18030", "UTF-8", "windows-1252", "windows-1251"}) {
            const QString text = path.read(codePage);
            FUZZ_CHECK(fuzz::isWellFormed(text));
            // Path strings end at their terminator: a NUL inside would cut the path short in
            // every system call and name another file.
            FUZZ_CHECK(!text.contains(QChar(0)));
        }
    }
    // A path spelled out from the ID list always starts at a drive.
    if (!link->idListPath.isEmpty()) {
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
        FUZZ_CHECK(drive.match(link->idListPath.read()).hasMatch());
    }

    const QString target = link->targetPath();
    FUZZ_CHECK(target.isEmpty() == targets.isEmpty());
    if (!targets.isEmpty())
        FUZZ_CHECK(target == targets.first().read());
    if (!link->localBasePath.isEmpty())
        FUZZ_CHECK(target.startsWith(link->localBasePath.read()));
    // The parse depends on the bytes alone.
    const auto again = platform::parseShellLink(bytes);
    FUZZ_CHECK(again && again->targetPath() == target && again->arguments == link->arguments &&
               again->targets().size() == targets.size());
    return 0;
}
