// Temporary stand-in until the POSIX shell lands.
#include "shell.h"
#include "storage/ondrelerror.h"

namespace platform {
namespace {
class PosixShell final : public Shell
{
public:
    FileIcon fileIcon(const QString&) override { throw OndrelError(QStringLiteral("no icon")); }
    QString shortcutTarget(const QString&) override { return {}; }
    QString dropPayload(const QString& text) const override { return text; }
    QString expandHome(const QString& path) const override { return path; }
    bool launch(const QString&, QString* reason) override
    {
        if (reason)
            *reason = QStringLiteral("not yet");
        return false;
    }
};
} // namespace

Shell& systemShell()
{
    static PosixShell s;
    return s;
}
} // namespace platform
