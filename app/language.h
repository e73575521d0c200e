#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class MySqlite;

// The interface's language: Simplified Chinese, as the program is written, or English. Chosen at
// start from the stored choice, else from the system's UI languages, and put in force by
// installing Qt translators before any window is built.
namespace language {

enum class Ui
{
    Chinese,
    English
};
// The main menu's choice; System (跟随系统) is also what a file without the row holds.
enum class Choice
{
    System,
    Chinese,
    English
};

// The choice's config row, written only once the user changes it.
inline constexpr char16_t RowName[] = u"language";

// Chinese for any zh language and where the system names no usable one (the C locale, or none
// at all); English for any other first language.
Ui forUiLanguages(const QStringList& uiLanguages);
Ui resolve(Choice choice, const QStringList& uiLanguages);

// The row's value and back: "zh_CN", "en", "system". Anything else, or no row, is System.
Choice choiceOf(const std::optional<QVariant>& stored);
QString valueOf(Choice choice);

// The stored choice; System where the row is missing or cannot be read.
Choice stored(MySqlite& db);

// Installs the translators for `ui` on the running application, replacing those installed
// before: Qt's own texts in Chinese, or the program's texts in English.
void install(Ui ui);
// What install() last put in force; Chinese, as the program is written, before any.
Ui installed();

// The notice after a choice that takes effect at the next start, in both languages: the user
// may read only the one just chosen.
QString atNextStart();

} // namespace language
