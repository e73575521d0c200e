// The shortcut reader on any bytes: it must never read outside them (the sanitizers see to
// that), and what it returns must be usable as a path.
#include "fuzzcheck.h"
#include "platform/shelllink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto link = platform::parseShellLink(bytes);
    if (!link)
        return 0;

    const QString target = link->targetPath();
    for (const QString* text :
         {&link->localBasePath, &link->networkName, &link->commonPathSuffix, &link->name,
          &link->relativePath, &link->workingDir, &link->arguments, &link->iconLocation, &target})
        FUZZ_CHECK(fuzz::isWellFormed(*text));
    // Path strings end at their terminator: a NUL inside would cut the path short in every
    // system call and name another file.
    for (const QString* text :
         {&link->localBasePath, &link->networkName, &link->commonPathSuffix, &target})
        FUZZ_CHECK(!text->contains(QChar(0)));
    // A link names a path exactly when it has a base path or a share.
    FUZZ_CHECK(target.isEmpty() == (link->localBasePath.isEmpty() && link->networkName.isEmpty()));
    if (!link->localBasePath.isEmpty())
        FUZZ_CHECK(target.startsWith(link->localBasePath));
    // The parse depends on the bytes alone.
    const auto again = platform::parseShellLink(bytes);
    FUZZ_CHECK(again && again->targetPath() == target && again->arguments == link->arguments);
    return 0;
}
