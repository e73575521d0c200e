// Prints what a shortcut (.lnk) says, one "key: value" line each, in UTF-8: its target, working
// folder, icon and arguments. The installer's test (test_msi.py) reads the Start-menu shortcut
// that msiexec wrote with it: the program's own reader, on a link that Windows's shell code
// wrote.
#include "platform/shelllink.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

void print(const char* key, const QString& value)
{
    const QByteArray line = QByteArray(key) + ": " + value.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: lnkinfo FILE.lnk\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lnkinfo: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::optional<platform::ShellLinkInfo> link =
        platform::parseShellLink(file.read(platform::MaxShellLinkSize));
    if (!link) {
        std::fprintf(stderr, "lnkinfo: %s is no shell link\n", argv[1]);
        return 1;
    }
    print("target", link->targetPath());
    print("working folder", link->workingDir);
    print("icon", link->iconLocation);
    print("arguments", link->arguments);
    return 0;
}
