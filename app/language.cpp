/*
 * Settles which language the interface uses and installs the translator for it. stored() reads the
 * user's choice, resolve() turns it into Chinese or English with the help of the system's list,
 * and install() loads the matching file. The program's own texts are written in Chinese, so
 * Chinese loads only the Qt texts and English loads the program's translation. The current
 * translator and language are kept in two variables shared by install() and installed().
 */
#include "language.h"

#include "core/runguarded.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace language {

namespace {

// Both are embedded at build time (see app/CMakeLists.txt): the program needs no translation
// folder beside it, on Linux or Windows.
inline constexpr char16_t QtChinese[] = u":/i18n/qtbase_zh_CN.qm";
inline constexpr char16_t ProgramEnglish[] = u":/i18n/ondrel_en.qm";

// Qt does not take ownership of an installed translator, so it is kept alive here.
std::unique_ptr<QTranslator> g_installed;
Ui g_installedUi = Ui::Chinese;

} // namespace

Ui forUiLanguages(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return Ui::Chinese;
    // Only the first entry counts: "zh-TW, en" gives Chinese, "fr, zh-CN" gives English.
    const QString& first = uiLanguages.first();
    // "C" and "POSIX" name no language: the program stays as written.
    if (first.isEmpty() || first == QLatin1String("C") || first == QLatin1String("POSIX") ||
        first.startsWith(QLatin1String("zh"), Qt::CaseInsensitive))
        return Ui::Chinese;
    return Ui::English;
}

Ui resolve(Choice choice, const QStringList& uiLanguages)
{
    switch (choice) {
    case Choice::Chinese:
        return Ui::Chinese;
    case Choice::English:
        return Ui::English;
    case Choice::System:
        break;
    }
    return forUiLanguages(uiLanguages);
}

Choice choiceOf(const std::optional<QVariant>& stored)
{
    if (!stored)
        return Choice::System;
    const QString value = stored->toString();
    if (value == valueOf(Choice::Chinese))
        return Choice::Chinese;
    if (value == valueOf(Choice::English))
        return Choice::English;
    // Any other text counts as System, so an unknown value in the row does no more than follow the
    // system.
    return Choice::System;
}

QString valueOf(Choice choice)
{
    switch (choice) {
    case Choice::Chinese:
        return QStringLiteral("zh_CN");
    case Choice::English:
        return QStringLiteral("en");
    case Choice::System:
        break;
    }
    return QStringLiteral("system");
}

Choice stored(MySqlite& db)
{
    // This value stands if the read below ends before assigning another.
    Choice choice = Choice::System;
    runGuarded([&] {
        choice = choiceOf(launchoptionsstore::readChoice(db.SelectTableconfig(), RowName));
    });
    return choice;
}

void install(Ui ui)
{
    if (g_installed) {
        // Removed before it is destroyed, and before the next one loads, so two languages are
        // never installed together.
        QCoreApplication::removeTranslator(g_installed.get());
        g_installed.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    const QString file = QString::fromUtf16(ui == Ui::Chinese ? QtChinese : ProgramEnglish);
    // If either step fails, the new translator is destroyed on return and the texts appear as
    // written in the source.
    if (translator->load(file) && QCoreApplication::installTranslator(translator.get()))
        g_installed = std::move(translator);
    // Records the language asked for, whether or not its file could be loaded.
    g_installedUi = ui;
}

Ui installed()
{
    return g_installedUi;
}

QString atNextStart()
{
    return QStringLiteral("下次启动时切换语言 / The language changes at the next start.");
}

} // namespace language
