// Tests the interface's languages (app/language.cpp): which one a system's UI languages pick,
// Qt's own texts in Chinese, the main menu's language choice and its config row, and every
// window walked in English for texts left in Chinese or cut off.
#include "app/language.h"
#include "app/launchertray.h"
#include "contextmenu.h"
#include "core/dropoutcome.h"
#include "dbfiles.h"
#include "dialogs/notices.h"
#include "panehelpers.h"
#include "storage/launchoptionsstore.h"
#include "uihelpers.h"
#include "widgets/droppath.h"
#include "widgets/menulabels.h"
#include "widgets/popupmenu.h"
#include "widgets/windownotice.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <memory>

using namespace Qt::StringLiterals;
using namespace panes;

namespace {

bool hasChinese(const QString& text)
{
    static const QRegularExpression cjk(
        u"[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"_s);
    return text.contains(cjk);
}

// The entries that name a language in its own language, the way back for a user who cannot read
// the interface's: they stay as written in every language.
bool namesALanguage(const QString& text)
{
    return text == menulabels::Language.toString() || text == menulabels::Chinese.toString();
}

// Collects what a walk found wrong: a text left in Chinese, or one that does not fit its widget.
class Walk
{
public:
    // Texts that come from line.db (category and item names) are the user's and stay as stored.
    explicit Walk(QStringList stored) : m_stored(std::move(stored)) {}

    void text(const QString& where, const QString& text)
    {
        if (text.isEmpty() || namesALanguage(text))
            return;
        for (const QString& name : m_stored) {
            if (text.contains(name))
                return;
        }
        if (hasChinese(text))
            m_faults.append(where + u": left in Chinese: "_s + text);
    }
    void cutOff(const QString& where, const QString& text, int need, int room)
    {
        if (need > room)
            m_faults.append(
                u"%1: cut off (%2 px for %3 px): %4"_s.arg(where).arg(room).arg(need).arg(text));
    }

    void menu(const QString& where, const QMenu* menu)
    {
        if (!menu)
            return;
        text(where + u" title"_s, menu->title());
        const QList<QAction*> actions = menu->actions();
        for (const QAction* action : actions) {
            text(where + u" entry"_s, action->text());
            text(where + u" tooltip"_s,
                 action->toolTip() == action->text() ? QString() : action->toolTip());
            if (action->menu())
                this->menu(where + u" > "_s + action->text(), action->menu());
        }
    }

    // Every widget of a shown window: its texts, and whether each fits.
    void window(const QWidget* window)
    {
        const QString name = window->objectName();
        text(name + u" title"_s, window->windowTitle());
        QList<const QWidget*> widgets{window};
        const QList<QWidget*> children = window->findChildren<QWidget*>();
        for (const QWidget* child : children)
            widgets.append(child);
        for (const QWidget* widget : widgets) {
            if (!widget->isVisibleTo(window))
                continue;
            const QString where = name + u"/"_s + widget->objectName() + u" ("_s +
                                  QString::fromLatin1(widget->metaObject()->className()) + u")"_s;
            text(where + u" tooltip"_s, widget->toolTip());
            text(where + u" accessible name"_s, widget->accessibleName());
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                this->label(where, label);
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                this->button(where, button);
            else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
                lineEdit(where, edit);
            else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
                groupBox(where, box);
        }
    }

    const QStringList& faults() const { return m_faults; }

private:
    void label(const QString& where, const QLabel* label)
    {
        const QString shown = label->text();
        text(where, shown);
        if (m_storedText(shown) || shown.isEmpty())
            return;
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        if (label->wordWrap()) {
            cutOff(where, shown, label->heightForWidth(label->width()), label->height());
        } else if (Qt::mightBeRichText(shown) && label->textFormat() != Qt::PlainText) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setHtml(shown);
            document.setDocumentMargin(0);
            cutOff(where, shown, qCeil(document.idealWidth()), room.width());
        } else {
            const QStringList lines = shown.split(u'\n');
            for (const QString& line : lines)
                cutOff(where, line, label->fontMetrics().horizontalAdvance(line), room.width());
        }
    }
    void button(const QString& where, const QAbstractButton* button)
    {
        text(where, button->text());
        // The style's measure of the text with its indicator or frame.
        if (!button->text().isEmpty() && !m_storedText(button->text()))
            cutOff(where, button->text(), button->sizeHint().width(), button->width());
    }
    void lineEdit(const QString& where, const QLineEdit* edit)
    {
        text(where + u" placeholder"_s, edit->placeholderText());
        // Qt's line edit keeps two pixels of room at either end of its text.
        const QMargins margins = edit->textMargins();
        cutOff(where + u" placeholder"_s, edit->placeholderText(),
               edit->fontMetrics().horizontalAdvance(edit->placeholderText()),
               edit->contentsRect().width() - margins.left() - margins.right() - 4);
    }
    void groupBox(const QString& where, const QGroupBox* box)
    {
        text(where, box->title());
        cutOff(where, box->title(), box->fontMetrics().horizontalAdvance(box->title()),
               box->contentsRect().width());
    }
    bool m_storedText(const QString& shown) const
    {
        for (const QString& name : m_stored) {
            if (shown.contains(name))
                return true;
        }
        return false;
    }

    QStringList m_stored;
    QStringList m_faults;
};

QStringList storedNames(MySqlite& db)
{
    QStringList names;
    const QList<Category> categories = db.SelectTableLine();
    for (const Category& category : categories)
        names.append(category.name);
    return names;
}

// Shown and laid out, as the user sees it.
bool shownLaidOut(QWidget* window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { language::install(language::Ui::Chinese); }

    // The first UI language decides; Chinese where none is usable.
    void uiLanguagesPickTheInterface_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<bool>("english");
        QTest::newRow("simplified chinese")
            << QStringList{u"zh-CN"_s, u"zh-Hans-CN"_s, u"zh"_s} << false;
        QTest::newRow("traditional chinese") << QStringList{u"zh-TW"_s, u"zh-Hant-TW"_s} << false;
        QTest::newRow("bare zh") << QStringList{u"zh"_s} << false;
        QTest::newRow("C locale") << QStringList{u"C"_s} << false;
        QTest::newRow("POSIX locale") << QStringList{u"POSIX"_s} << false;
        QTest::newRow("none at all") << QStringList{} << false;
        QTest::newRow("english") << QStringList{u"en-US"_s, u"en"_s} << true;
        QTest::newRow("german") << QStringList{u"de-DE"_s, u"de"_s} << true;
        QTest::newRow("french first, chinese second") << QStringList{u"fr"_s, u"zh-CN"_s} << true;
        QTest::newRow("chinese first, english second") << QStringList{u"zh-CN"_s, u"en"_s} << false;
    }
    void uiLanguagesPickTheInterface()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(bool, english);
        const language::Ui expected = english ? language::Ui::English : language::Ui::Chinese;
        QCOMPARE(language::resolve(language::Choice::System, uiLanguages), expected);
        // A stored choice wins over the system.
        QCOMPARE(language::resolve(language::Choice::Chinese, uiLanguages), language::Ui::Chinese);
        QCOMPARE(language::resolve(language::Choice::English, uiLanguages), language::Ui::English);
    }

    // The row's values; a hand-edited row holding anything else follows the system.
    void storedValues_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("choice");
        QTest::newRow("zh_CN") << QVariant(u"zh_CN"_s) << int(language::Choice::Chinese);
        QTest::newRow("en") << QVariant(u"en"_s) << int(language::Choice::English);
        QTest::newRow("system") << QVariant(u"system"_s) << int(language::Choice::System);
        QTest::newRow("unknown text") << QVariant(u"fr"_s) << int(language::Choice::System);
        QTest::newRow("a number") << QVariant(1) << int(language::Choice::System);
    }
    void storedValues()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, choice);
        QCOMPARE(int(language::choiceOf(stored)), choice);
        QCOMPARE(int(language::choiceOf(std::nullopt)), int(language::Choice::System));
    }

    // With Chinese in force, what Qt itself draws is Chinese too: the edit menu of a line edit,
    // a standard button, a key's name.
    void qtsOwnTextsInChinese()
    {
        language::install(language::Ui::Chinese);
        WindowFixture f;
        MyWindow* w = f.start();
        const std::unique_ptr<QMenu> menu(w->lineEdit1->createStandardContextMenu());
        QStringList texts;
        const QList<QAction*> actions = menu->actions();
        for (const QAction* action : actions) {
            if (!action->isSeparator())
                texts.append(action->text());
        }
        QCOMPARE(texts.size(), 7);
        for (const QString& text : texts)
            QVERIFY2(hasChinese(text), qPrintable(texts.join(u" | "_s)));
        // Qt's own word for it.
        QVERIFY2(texts.first().startsWith(u"撤消"_s), qPrintable(texts.first()));

        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QVERIFY2(hasChinese(buttons.button(QDialogButtonBox::Ok)->text()),
                 qPrintable(buttons.button(QDialogButtonBox::Ok)->text()));
        QVERIFY2(hasChinese(buttons.button(QDialogButtonBox::Cancel)->text()),
                 qPrintable(buttons.button(QDialogButtonBox::Cancel)->text()));
        QVERIFY2(
            hasChinese(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText)),
            qPrintable(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText)));

        // English in force, Qt's texts are its own English ones again.
        language::install(language::Ui::English);
        const std::unique_ptr<QMenu> english(w->lineEdit1->createStandardContextMenu());
        QVERIFY(english->actions().first()->text().startsWith(u"&Undo"_s));
    }

    // The choice is stored only when it differs from the stored one, and takes effect at the
    // next start; the checks follow the row.
    void choiceIsStoredOnlyOnceChanged()
    {
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        const QByteArray before = dbfiles::checksum(f.path(u"line.db"_s));
        const QMenu* choices = w->popMenu->actions().last()->menu();
        QVERIFY(choices);
        // "跟随系统" again: nothing written.
        ui::chooseFromMainMenu(w, QString());
        choices->actions().at(2)->trigger();
        QCOMPARE(dbfiles::checksum(f.path(u"line.db"_s)), before);

        choices->actions().at(1)->trigger();
        const QString row = QString::fromUtf16(language::RowName);
        QCOMPARE(launchoptionsstore::readChoice(f.db().SelectTableconfig(), row),
                 QVariant(u"en"_s));
        // The C locale of the tests' system is Chinese: English is a change, told in both.
        QVERIFY(hasChinese(language::atNextStart()));
        QVERIFY(language::atNextStart().contains(u"next start"_s));
        const auto* notice = w->findChild<WindowNotice*>();
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->text(), language::atNextStart());

        w = f.restart();
        choices = w->popMenu->actions().last()->menu();
        QVERIFY(choices->actions().at(1)->isChecked());
        QVERIFY(!choices->actions().at(2)->isChecked());
        choices->actions().at(2)->trigger();
        QCOMPARE(launchoptionsstore::readChoice(f.db().SelectTableconfig(), row),
                 QVariant(u"system"_s));
        w = f.restart();
        QVERIFY(w->popMenu->actions().last()->menu()->actions().at(2)->isChecked());
    }

    // Every window in English: no text left in Chinese but the user's own, none cut off.
    void everyWindowInEnglish()
    {
        language::install(language::Ui::English);
        WindowFixture f;
        addItem(f, u"常用工具"_s, 1);
        MyWindow* w = f.startShown();
        QVERIFY(w);
        Walk walk(storedNames(f.db()) << u"常用工具"_s);
        walk.window(w);
        walk.menu(u"main menu"_s, w->popMenu);
        walk.menu(u"header menu"_s, header(0)->menu());
        line_next* pane = categoryPane(0);
        clickMarker(0);
        QTRY_VERIFY(!pane->tiles().isEmpty());
        walk.menu(u"tile menu"_s, pane->tiles().first()->menu());
        LauncherTray tray(w->windowIcon());
        walk.menu(u"tray menu"_s, tray.menu());

        // The dialogs, each opened from its menu entry.
        const menulabels::Label opening[] = {menulabels::About, menulabels::Sponsor,
                                             menulabels::NewCategory, menulabels::GlobalShortcut};
        for (const menulabels::Label& label : opening) {
            ui::chooseFromMainMenu(w, label.shown());
            QWidget* children[] = {w->fabout, w->fsupport, w->child_window, w->fkey};
            for (QWidget* child : children) {
                if (child->isVisible()) {
                    QVERIFY(QTest::qWaitForWindowExposed(child));
                    walk.window(child);
                }
            }
            for (QWidget* child : children)
                child->close();
        }
        // Each line the key dialog may show.
        using Outcome = Fkey::Outcome;
        for (const Outcome outcome :
             {Outcome::Held, Outcome::Off, Outcome::TakenByAnother, Outcome::NotAKey,
              Outcome::NotAvailable, Outcome::Pending, Outcome::Refused}) {
            for (const bool wayland : {false, true}) {
                w->fkey->present(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space), outcome,
                                 outcome != Outcome::NotAvailable, wayland);
                QVERIFY(shownLaidOut(w->fkey));
                walk.window(w->fkey);
            }
        }
        // A key the desktop bound, named as the desktop names it.
        w->fkey->present(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space), Outcome::Held, true,
                         true, QStringLiteral("Ctrl+Alt+Space"));
        QVERIFY(shownLaidOut(w->fkey));
        walk.window(w->fkey);
        w->fkey->close();
        // The rename asks of a header and a tile.
        chooseFromContextMenu(header(0), menulabels::RenameCategory.shown());
        QVERIFY(QTest::qWaitForWindowExposed(w->child_window));
        walk.window(w->child_window);
        w->child_window->close();
        chooseFromContextMenu(pane->tiles().first(), menulabels::RenameItem.shown());
        QVERIFY(QTest::qWaitForWindowExposed(w->child_window));
        walk.window(w->child_window);
        w->child_window->close();
        w->setcheck();
        QVERIFY(QTest::qWaitForWindowExposed(w->fset));
        walk.window(w->fset);
        w->fset->close();

        // The message boxes (answered at once by the fixture, their texts recorded).
        messagebox::shown().clear();
        chooseFromContextMenu(header(0), menulabels::DeleteCategory.shown());
        messagebox::launchFailed(w, u"/nowhere/target"_s, u"File not found: /nowhere/target"_s);
        messagebox::undoFailed(w, u"Tools"_s, u"cannot write to line.db: disk full"_s);
        QCOMPARE(messagebox::shown().size(), 3);
        for (const messagebox::Shown& box : std::as_const(messagebox::shown())) {
            walk.text(u"message box title"_s, box.title);
            walk.text(u"message box"_s, box.text);
            for (const QString& button : box.buttons)
                walk.text(u"message box button"_s, button);
        }

        // The notices, each in the window's notice as the window shows it.
        QStringList notices{notices::readOnlyChange(), notices::readOnlyStart(),
                            notices::readOnlyPlaceholder(), notices::slotItemKeepsItsName()};
        for (int why = int(NotStored::NothingNamed); why <= int(NotStored::ReadOnly); ++why)
            notices.append(dropNotice(1, {NotStored(why), NotStored::NoIcon}));
        notices.append(dropNotice(0, {NotStored::PageUnreachable, NotStored::PageUnreachable}));
        notices.append(dropNotice(0, {NotStored::NothingNamed}));
        WindowNotice notice(w->stackedWidget);
        notice.setObjectName(u"notice"_s);
        for (const QString& text : std::as_const(notices)) {
            notice.showNotice(text);
            walk.window(&notice);
        }
        QVERIFY2(walk.faults().isEmpty(), qPrintable(walk.faults().join(u'\n')));
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
