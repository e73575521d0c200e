// Tests widgets/line.cpp, line_next.cpp, myqlabel.cpp, mybutton.cpp and keynav.cpp on their own.
// The header rows, panes, tiles and slots on their own, without the main window: built with a
// context whose intake, name dialog and navigator are stand-ins that record what they are asked,
// over a line.db of the test's own. Checks that each widget hands a drop to the intake and shows
// only what it stored, reports launches, deletions and a header's choice upward instead of
// acting beyond itself, asks for the name dialog from its menus, and sends its keys to the
// navigator. What the window does with these reports is tested with the window.
#include "clicks.h"
#include "contextmenu.h"
#include "core/launchoptions.h"
#include "core/ondrelerror.h"
#include "dbfiles.h"
#include "dialogs/messagebox.h"
#include "drops.h"
#include "fakeshell.h"
#include "storage/mysqlite.h"
#include "widgets/keynav.h"
#include "widgets/keynavigator.h"
#include "widgets/line.h"
#include "widgets/line_next.h"
#include "widgets/menulabels.h"
#include "widgets/mybutton.h"
#include "widgets/myqlabel.h"
#include "widgets/widgetcontext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the stand-in intake answers.
enum class Intake
{
    // The drop is answered with a stored Item made from the call's own text and cid. Nothing is
    // written to line.db for it.
    Stores,
    // The drop is answered through done() as well, but with a refusal that carries the reason
    // NothingNamed.
    StoresNothing,
    // The intake throws OndrelError and done() is never called, so the widget has only the
    // exception to go by.
    Fails,
};

// The window around the widgets as the keys see it, recording every call that leaves a widget.
class RecordingNavigator final : public KeyNavigator
{
public:
    // A call is logged as the method's name, a space and its argument. With no typed text the
    // entry is "focusSearch " with the space kept, and the expected lists must spell it that way.
    void focusSearch(const QString& typed) override { calls.append(u"focusSearch "_s + typed); }
    void findInSearch() override { calls.append(u"findInSearch"_s); }
    void clearSearch() override { calls.append(u"clearSearch"_s); }
    // The const queries of this class log nothing, so a key handler may ask them as often as it
    // likes without changing the list a test compares.
    Page currentPage() const override { return page; }
    line_next* pagePane(Page of) const override
    {
        // A lookup with find() leaves the map as it is. A page without a registered pane gives
        // null, and the fixture registers FixedPage1 alone.
        const auto found = panes.find(of);
        return found == panes.end() ? nullptr : found->second;
    }
    const QList<line*>& headerRows() const override { return rows; }
    line* headerRow(int index) override
    {
        // Logged before rows are made, so a request past the end is recorded too. With two rows
        // made and one waiting, headerRow(2) moves the waiting row over and returns it;
        // headerRow(3) would move the same row and then return null.
        calls.append(u"headerRow %1"_s.arg(index));
        // Rows not made yet are made when asked for, as the window makes them.
        while (index >= rows.size() && !waiting.isEmpty())
            rows.append(waiting.takeFirst());
        // QList::value() gives a null pointer for an index out of range, where at() would assert.
        return rows.value(index);
    }
    bool moreHeaderRows() const override { return !waiting.isEmpty(); }
    // The title is logged with its count, as in "revealHeader 常用软件 {1}", so a test has to bring
    // the title up to date before the key is sent. The header must not be null.
    void revealHeader(line* header) override { calls.append(u"revealHeader "_s + header->title()); }

    QStringList calls;
    Page page = Page::Categories;
    std::map<Page, line_next*> panes;
    QList<line*> rows;    // made, in page order
    QList<line*> waiting; // below them, not made yet
};

// One call of the intake. The name is empty for a drop on a header or a pane and holds the slot's
// name for a drop on a slot.
struct IntakeCall
{
    QString text;
    int cid = 0;
    std::optional<QString> name;
};

// One request for the name dialog, with its texts already turned into strings. The mode is kept as
// an int to compare directly with the int column of the test data. A null target means the request
// names no existing widget to change.
struct NameCall
{
    int mode = NameMode::None;
    QString prompt;
    QString placeholder;
    QWidget* target = nullptr;
};

// Puts the keyboard focus into words a data row can hold: "tile a", "header 常用软件 {1}", "other" or
// "none". A header counts only when its pushButton_fl has the focus; focus on another of its
// children gives "other".
QString describeFocus()
{
    QWidget* focused = QApplication::focusWidget();
    // qobject_cast accepts null, so the case of no focused widget falls through to the last line.
    if (auto* tile = qobject_cast<myQLabel*>(focused))
        return u"tile "_s + tile->text();
    for (QWidget* up = focused; up; up = up->parentWidget()) {
        // The walk goes up through the parents because the focus sits on a button inside the row,
        // not on the row itself.
        if (auto* header = qobject_cast<line*>(up); header && focused == header->pushButton_fl)
            return u"header "_s + header->title();
    }
    return focused ? u"other"_s : u"none"_s;
}

} // namespace

// Lets an Intake travel through a test data column and back out by QFETCH. The macro specialises a
// Qt template, so it has to stand outside the namespace above.
Q_DECLARE_METATYPE(Intake)

class TestStandalone : public QObject
{
    Q_OBJECT

    // A program directory and line.db of the test's own, the recording stand-ins, and a host
    // window with two categories ("常用软件" with its pane, "不常用软件" with its pane, as on
    // the category page), a fixed page's pane and a slot.
    struct Fixture
    {
        // The context is filled before the first widget is built from it. The widgets come next,
        // and the navigator is told of them last, once they exist.
        Fixture()
        {
            // This setting and the list of shown messages live outside the fixture, so the list is
            // emptied here and the setting is undone in the destructor. Otherwise one test's
            // messages would count in the next.
            messagebox::setAnswerAutomatically(true);
            messagebox::shown().clear();
            db = std::make_unique<MySqlite>(dir.path());
            context.database = db.get();
            // Answers within the call, as the intake does for what it can tell at once.
            context.intake = [this](const QString& text, const DropContainer& where,
                                    const DropDone& done) {
                // Recorded before the answer is chosen, so a call that ends in an exception is
                // counted as well.
                intakeCalls.append({text, where.cid, where.name});
                // Each case leaves the lambda, by return or by throw. The refusal after the switch
                // is reached only by a value outside the enumerators.
                switch (answer) {
                case Intake::Stores:
                    // The first stored drop gets ID 101, the next 102. The dropped text becomes
                    // the item's filepath, which is what the tests look for in the signal and in
                    // the slot.
                    done(DropOutcome::stored(
                        Item{++lastId, u"stored"_s, where.cid, QString(), ItemType::File, text}));
                    return;
                case Intake::StoresNothing:
                    done(DropOutcome::refused(NotStored::NothingNamed));
                    return;
                case Intake::Fails:
                    throw OndrelError(u"the intake failed"_s);
                }
                done(DropOutcome::refused(NotStored::NothingNamed));
            };
            context.notify = [this](const QString& text) { notices.append(text); };
            context.options = &options;
            // Only records the request. No name is ever given back, so nothing is renamed or
            // created in these tests.
            context.askName = [this](const NameRequest& request, QWidget* target) {
                nameCalls.append({request.mode, request.prompt.toString(),
                                  request.placeholder.toString(), target});
            };
            context.navigator = &navigator;

            auto* layout = new QVBoxLayout(&host);
            for (int i = 0; i < 2; ++i) {
                auto* row = new line(context, &host);
                // The rows get IDs 1 and 2. The ID has to agree with line.db: the deletion test
                // looks for category 1 there without having added it.
                row->ID = i + 1;
                row->setTitle(headerTitle(i == 0 ? u"常用软件"_s : u"不常用软件"_s, 0));
                auto* pane = new line_next(context, &host);
                pane->ID = row->ID;
                // Row and pane are linked both ways, and both share one ID. The tests reach a
                // category's pane through its row, and expect the row's title to follow the pane's
                // tiles.
                row->pane = pane;
                pane->header = row;
                layout->addWidget(row);
                layout->addWidget(pane);
                headers.append(row);
            }
            // A copy of the list, so a row that headerRow() takes from the waiting ones joins
            // navigator.rows and not headers.
            navigator.rows = headers;
            // Unlike the category panes, this one is given no header.
            fixedPage = new line_next(context, &host);
            fixedPage->ID = Cid::FixedPage1;
            layout->addWidget(fixedPage);
            // Built without a parent; adding it to the host's layout makes the host its parent and
            // so its owner.
            slot = new MyButton(context);
            // The same name that target() expects the intake to receive for a drop on this slot.
            slot->setObjectName(Slot::name(3));
            layout->addWidget(slot);
            navigator.panes[Page::FixedPage1] = fixedPage;
        }
        ~Fixture() { messagebox::setAnswerAutomatically(false); }
        // The context's callbacks capture this and its pointers lead to members, so a copy would
        // still refer to the first fixture.
        Fixture(const Fixture&) = delete;
        Fixture& operator=(const Fixture&) = delete;

        // Keyboard focus needs an active window. False means the window did not become active in
        // time, and callers have to check it before they send keys or clicks.
        bool showActive()
        {
            host.show();
            host.activateWindow();
            return QTest::qWaitForWindowActive(&host);
        }
        // Breaks line.db under the open connection: every statement on the item table fails.
        bool dropItemTable()
        {
            return dbfiles::exec(dir.filePath(u"line.db"_s), "DROP TABLE line_next");
        }
        // An item stored in line.db, shown as a tile of `pane`.
        myQLabel* addTile(line_next* pane, const QString& name, int cid)
        {
            // The row goes into line.db first, so that the tile carries its real ID and a deletion
            // finds the row. The cid is passed apart from the pane, because a search pane shows
            // items of other containers. For "editor" the path is "/opt/editor".
            const qint64 id =
                db->InsertTableLineNext(name, cid, QString(), ItemType::File, u"/opt/"_s + name)
                    .second;
            pane->newico(Item{id, name, cid, QString(), ItemType::File, u"/opt/"_s + name});
            return pane->tiles().constLast();
        }

        // The order of the members matters, as they are destroyed from the last to the first. The
        // host takes its widgets down while the context, navigator, options and database still
        // exist, and the database closes before its directory is removed.
        QTemporaryDir dir;
        FakeShell shell;
        std::unique_ptr<MySqlite> db;
        LaunchOptions options;
        RecordingNavigator navigator;
        WidgetContext context;
        Intake answer = Intake::Stores;
        qint64 lastId = 100;
        QList<IntakeCall> intakeCalls;
        QStringList notices;
        QList<NameCall> nameCalls;
        QWidget host;
        // These pointers, like fixedPage and slot, own nothing; the host deletes the widgets.
        QList<line*> headers;
        line_next* fixedPage = nullptr;
        MyButton* slot = nullptr;
    };

    std::unique_ptr<Fixture> f;

    // The drop targets by name, and what a drop on each is stored under.
    struct Target
    {
        QWidget* widget = nullptr;
        int cid = 0;
        std::optional<QString> name;
    };
    // A header and its pane share cid 1, since a drop on either is stored in that category. A name
    // that matches none of the three falls through to the slot.
    Target target(const QString& which)
    {
        if (which == u"header")
            return {f->headers.at(0), 1, {}};
        if (which == u"category pane")
            return {f->headers.at(0)->pane, 1, {}};
        if (which == u"fixed page")
            return {f->fixedPage, Cid::FixedPage1, {}};
        return {f->slot, Cid::Slots, Slot::name(3)};
    }

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row, so each row has a new directory,
    // database and window, also after a row that failed.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void dropsGoToTheIntake_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Intake>("answer");
        // Four targets with three answers each make twelve rows.
        for (const QString& where : {u"header"_s, u"category pane"_s, u"fixed page"_s, u"slot"_s}) {
            QTest::newRow(qPrintable(where + u": stored"_s)) << where << Intake::Stores;
            QTest::newRow(qPrintable(where + u": nothing stored"_s))
                << where << Intake::StoresNothing;
            QTest::newRow(qPrintable(where + u": intake failed"_s)) << where << Intake::Fails;
        }
    }
    void dropsGoToTheIntake()
    {
        QFETCH(QString, where);
        QFETCH(Intake, answer);
        // The intake reads this field when it is called, so it has to be set before the drop.
        f->answer = answer;
        const Target to = target(where);
        QVERIFY(f->showActive());
        // The pane that should show the item. A drop on the header belongs to the pane below it,
        // and the slot has none.
        line_next* pane = where == u"slot"         ? nullptr
                          : where == u"fixed page" ? f->fixedPage
                                                   : f->headers.at(0)->pane;
        // The signal is looked up by its text because the target is known only as a QWidget, which
        // has no such signal. Each drop target must therefore declare dropped(Item) with exactly
        // this signature.
        QSignalSpy dropped(to.widget, SIGNAL(dropped(Item)));
        if (answer == Intake::Fails)
            QTest::ignoreMessage(QtWarningMsg, "the intake failed");

        const bool accepted = dropTextAcceptedOnDrop(to.widget, u"/srv/in/report.txt"_s);

        QCOMPARE(f->intakeCalls.size(), 1);
        QCOMPARE(f->intakeCalls.at(0).text, u"/srv/in/report.txt"_s);
        QCOMPARE(f->intakeCalls.at(0).cid, to.cid);
        QCOMPARE(f->intakeCalls.at(0).name, to.name);
        const bool stored = answer == Intake::Stores;
        // The drag source learns whether anything was stored; the user learns why not.
        QCOMPARE(accepted, stored);
        // The empty string of the stored case is never compared; the next check uses an empty list
        // then.
        const QStringList notices = {
            stored ? QString()
            : answer == Intake::Fails
                ? u"未添加：无法写入 line.db"_s
                : u"未添加：拖入的不是文件、文件夹或以 http:// 或 https:// 开头的网址"_s};
        QCOMPARE(f->notices, stored ? QStringList() : notices);
        QCOMPARE(dropped.size(), stored ? 1 : 0);
        if (stored)
            QCOMPARE(dropped.at(0).at(0).value<Item>().filepath, u"/srv/in/report.txt"_s);
        if (pane)
            QCOMPARE(pane->tileCount(), stored ? 1 : 0);
        // The count of the category's title follows what its pane shows.
        QCOMPARE(f->headers.at(0)->title(),
                 stored && to.cid == 1 ? u"常用软件 {1}"_s : u"常用软件 {0}"_s);
        if (where == u"slot")
            QCOMPARE(f->slot->sub.filepath,
                     stored ? std::optional<QString>(u"/srv/in/report.txt"_s) : std::nullopt);
        // Nothing went elsewhere: the other category, the other targets.
        QCOMPARE(f->headers.at(1)->pane->tileCount(), 0);
        QCOMPARE(f->headers.at(1)->title(), u"不常用软件 {0}"_s);
    }

    void anEmptyDropAsksTheIntakeNothing_data()
    {
        QTest::addColumn<QString>("where");
        for (const QString& where : {u"header"_s, u"category pane"_s, u"fixed page"_s, u"slot"_s})
            QTest::newRow(qPrintable(where)) << where;
    }
    void anEmptyDropAsksTheIntakeNothing()
    {
        QFETCH(QString, where);
        // The widget turns an empty text down by itself, so the drag source sees a refusal
        // although the intake is set to store.
        QVERIFY(!dropTextAcceptedOnDrop(target(where).widget, QString()));
        QVERIFY(f->intakeCalls.isEmpty());
    }

    void launchesAreReported_data()
    {
        // As the rows show, the first flag opens on a click, the second on a double click, and the
        // fourth minimises after opening.
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("shellFails");
        QTest::addColumn<int>("launches");
        QTest::addColumn<int>("reported");
        using F = QList<bool>;
        QTest::newRow("click, opening on a click")
            << F{true, false, true, false, false} << false << false << 1 << 1;
        QTest::newRow("click, opening on a double click")
            << F{false, true, true, false, false} << false << false << 0 << 0;
        QTest::newRow("double click, opening on a double click")
            << F{false, true, true, false, false} << true << false << 1 << 1;
        QTest::newRow("click, minimise after opening: reported, not acted on")
            << F{true, false, false, true, false} << false << false << 1 << 1;
        // The shell is asked once but nothing is reported, which is why launches and reported are
        // separate columns.
        QTest::newRow("click, the shell cannot open it")
            << F{true, false, true, false, false} << false << true << 1 << 0;
    }
    void launchesAreReported()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(bool, doubleClick);
        QFETCH(bool, shellFails);
        QFETCH(int, launches);
        QFETCH(int, reported);
        // The widgets already exist here. The context holds a pointer to these options, so the
        // change still reaches them.
        f->options.flags = flags;
        f->shell.failLaunch = shellFails;
        myQLabel* tile = f->addTile(f->fixedPage, u"editor"_s, Cid::FixedPage1);
        QVERIFY(f->showActive());
        QSignalSpy launched(f->fixedPage, &line_next::launched);

        if (doubleClick)
            ui::doubleClick(tile);
        else
            QTest::mouseClick(tile, Qt::LeftButton);

        QCOMPARE(f->shell.launched.size(), launches);
        QCOMPARE(launched.size(), reported);
        if (reported)
            QCOMPARE(launched.at(0).at(0).toString(), u"/opt/editor"_s);
        // A failure is the tile's to show; the after-open action is not the tile's to take.
        QCOMPARE(messagebox::shown().size(), shellFails ? 1 : 0);
        QVERIFY(!f->host.isMinimized());
        QVERIFY(f->host.isVisible());
    }

    void deletionIsReported_data()
    {
        QTest::addColumn<int>("paneCid");
        QTest::addColumn<int>("itemCid");
        QTest::newRow("from its category's pane") << 1 << 1;
        QTest::newRow("from a fixed page") << int(Cid::FixedPage1) << int(Cid::FixedPage1);
        // A search result reports its item's own container, which the window needs.
        QTest::newRow("from the search results") << int(Cid::Search) << 1;
    }
    void deletionIsReported()
    {
        QFETCH(int, paneCid);
        QFETCH(int, itemCid);
        line_next* pane = paneCid == 1 ? f->headers.at(0)->pane : f->fixedPage;
        // The fixed page's pane stands in for the search results by taking the ID Cid::Search,
        // while its items keep cid 1.
        pane->ID = paneCid;
        f->addTile(pane, u"keep"_s, itemCid);
        myQLabel* doomed = f->addTile(pane, u"doomed"_s, itemCid);
        // Read before the deletion, since the tile may be gone afterwards.
        const qint64 id = doomed->sub.ID;
        QSignalSpy deleted(pane, &line_next::itemDeleted);

        chooseFromContextMenu(doomed, menulabels::DeleteItem.toString());

        QCOMPARE(deleted.size(), 1);
        // The row as it was stored, and where its tile stood.
        const Item reported = deleted.at(0).at(0).value<Item>();
        QCOMPARE(reported.ID, id);
        QCOMPARE(reported.cid, itemCid);
        QCOMPARE(reported,
                 (Item{id, u"doomed"_s, itemCid, QString(), ItemType::File, u"/opt/doomed"_s}));
        // Positions count from 0: "keep" stands at 0 and "doomed" at 1.
        QCOMPARE(deleted.at(0).at(1).toInt(), 1);
        QCOMPARE(f->db->SelectTableLineNext(itemCid).size(), 1);
        QCOMPARE(pane->tileCount(), 1);
        if (paneCid == 1)
            QCOMPARE(f->headers.at(0)->title(), u"常用软件 {1}"_s);
    }

    void aFailedDeletionReportsNothing()
    {
        myQLabel* tile = f->addTile(f->fixedPage, u"kept"_s, Cid::FixedPage1);
        QSignalSpy deleted(f->fixedPage, &line_next::itemDeleted);
        // The table is dropped only after the tile is made, because addTile() has to insert its
        // row first.
        QVERIFY(f->dropItemTable());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no such table"_s));

        chooseFromContextMenu(tile, menulabels::DeleteItem.toString());

        QCOMPARE(deleted.size(), 0);
        QCOMPARE(f->fixedPage->tileCount(), 1);
    }

    void aHeaderReportsItsChoice_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<qint64>>("chosen");
        using C = QList<qint64>;
        // The signal carries the category's ID when it opens and -1 when it closes.
        QTest::newRow("its marker opens it") << QStringList{u"marker"_s} << C{1};
        QTest::newRow("its marker again closes it")
            << QStringList{u"marker"_s, u"marker"_s} << C{1, -1};
        QTest::newRow("its title opens it") << QStringList{u"title"_s} << C{1};
    }
    void aHeaderReportsItsChoice()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<qint64>, chosen);
        line* header = f->headers.at(0);
        f->db->InsertTableLineNext(u"stored"_s, 1, QString(), ItemType::File, u"/opt/a"_s);
        // The record is in line.db but has no tile yet. Marking it unread leaves the pane to read
        // it on opening, which the check for one made tile relies on.
        header->pane->setUnread(1);
        line* other = f->headers.at(1);
        other->pushButton_down->setChecked(true);
        QVERIFY(f->showActive());
        QSignalSpy chose(header, &line::chose);

        for (const QString& click : clicks) {
            // Each click is matched with its own report by counting from here. The title's click
            // reports only once the event loop has run the marker's animation, so the loop waits
            // before it clicks again.
            const qsizetype before = chose.size();
            if (click == u"marker")
                header->pushButton_down->click();
            else
                header->pushButton_fl->click(); // an animated click of the marker follows
            QTRY_COMPARE(chose.size(), before + 1);
        }

        QList<qint64> reported;
        for (const QList<QVariant>& arguments : std::as_const(chose))
            reported.append(arguments.at(0).toLongLong());
        QCOMPARE(reported, chosen);
        // Opened, the pane has read its record and made its tile. Closing the other category
        // and showing or hiding the panes is left to whoever hears the report.
        QCOMPARE(header->pane->madeTiles().size(), 1);
        // The marker must agree with the last report: checked after 1, unchecked after 1 and then
        // -1.
        QCOMPARE(header->pushButton_down->isChecked(), chosen.constLast() == 1);
        QVERIFY(other->pushButton_down->isChecked());
        QVERIFY(other->pane->isVisible());
    }

    void aPaneThatCannotReadStaysClosed()
    {
        line* header = f->headers.at(0);
        // One unread record is claimed so that opening has to query the table, which the next line
        // removes.
        header->pane->setUnread(1);
        QVERIFY(f->dropItemTable());
        QSignalSpy chose(header, &line::chose);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no such table"_s));

        header->pushButton_down->click();

        QCOMPARE(chose.size(), 1);
        // The failed opening is reported as a close, and the marker goes back to unchecked.
        QCOMPARE(chose.at(0).at(0).toLongLong(), qint64(-1));
        QVERIFY(!header->pushButton_down->isChecked());
    }

    void aHeaderReportsItsDeletion_data()
    {
        QTest::addColumn<bool>("holdsAnItem");
        QTest::newRow("empty: deleted") << false;
        QTest::newRow("holding an item: refused") << true;
    }
    void aHeaderReportsItsDeletion()
    {
        QFETCH(bool, holdsAnItem);
        line* header = f->headers.at(0);
        // Only line.db learns of this item; the pane has no tile for it. The refusal must
        // therefore come from the stored rows and not from what is shown.
        if (holdsAnItem)
            f->db->InsertTableLineNext(u"stored"_s, 1, QString(), ItemType::File, u"/opt/a"_s);
        QSignalSpy deleted(header, &line::categoryDeleted);

        chooseFromContextMenu(header, menulabels::DeleteCategory.toString());

        QCOMPARE(deleted.size(), holdsAnItem ? 0 : 1);
        // The category is reported by its plain name, without the "{0}" that the row's title
        // shows.
        if (!holdsAnItem)
            QCOMPARE(deleted.at(0).at(0).value<Category>(), (Category{1, u"常用软件"_s}));
        QList<qint64> ids;
        const QList<Category> categories = f->db->SelectTableLine();
        for (const Category& category : categories)
            ids.append(category.ID);
        QCOMPARE(ids.contains(1), holdsAnItem);
        QCOMPARE(messagebox::shown().size(), holdsAnItem ? 1 : 0);
        if (holdsAnItem) {
            QCOMPARE(messagebox::shown().at(0).text, u"该栏目内容不为空，不允许删除。"_s);
            QCOMPARE(messagebox::shown().at(0).parent, header);
        }
        // Taking the row and its pane out of the page is the window's, on that report.
        QCOMPARE(header->parentWidget(), &f->host);
    }

    void menusAskForTheNameDialog_data()
    {
        QTest::addColumn<QString>("menuOf");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("targetsItself");
        QTest::newRow("header: rename")
            << u"header"_s << menulabels::RenameCategory.toString() << int(NameMode::RenameCategory)
            << u"栏目改名？"_s << u"输入一个名称"_s << true;
        QTest::newRow("header: new category")
            << u"header"_s << menulabels::NewCategory.toString() << int(NameMode::NewCategory)
            << u"新增栏目->栏目名称？"_s << u"输入栏目名称"_s << false;
        QTest::newRow("tile: rename")
            << u"tile"_s << menulabels::RenameItem.toString() << int(NameMode::RenameItem)
            << u"修改名称？"_s << u"输入一个名称"_s << true;
        QTest::newRow("header: cancel") << u"header"_s << menulabels::Cancel.toString()
                                        << int(NameMode::None) << QString() << QString() << false;
        QTest::newRow("tile: cancel") << u"tile"_s << menulabels::Cancel.toString()
                                      << int(NameMode::None) << QString() << QString() << false;
    }
    void menusAskForTheNameDialog()
    {
        QFETCH(QString, menuOf);
        QFETCH(QString, entry);
        QFETCH(int, mode);
        QFETCH(QString, prompt);
        QFETCH(QString, placeholder);
        QFETCH(bool, targetsItself);
        // The two branches have unrelated pointer types, so one is cast to QWidget* and the other
        // converts to match.
        QWidget* widget = menuOf == u"header"
                              ? static_cast<QWidget*>(f->headers.at(0))
                              : f->addTile(f->fixedPage, u"editor"_s, Cid::FixedPage1);

        chooseFromContextMenu(widget, entry);

        // The cancel rows end here, as there is no recorded call to look at below.
        if (mode == NameMode::None) {
            QVERIFY(f->nameCalls.isEmpty());
            return;
        }
        QCOMPARE(f->nameCalls.size(), 1);
        const NameCall& asked = f->nameCalls.at(0);
        QCOMPARE(asked.mode, mode);
        QCOMPARE(asked.prompt, prompt);
        QCOMPARE(asked.placeholder, placeholder);
        QCOMPARE(asked.target, targetsItself ? widget : nullptr);
    }

    void keysReachTheNavigator_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("focus");
        // A data column accepts only its exact type. Qt::NoModifier alone is a single enum value
        // and not a KeyboardModifiers, so it is converted once here.
        const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("a letter on a tile goes to the search box")
            << u"tile"_s << int(Qt::Key_B) << u"b"_s << none << QStringList{u"focusSearch b"_s}
            << u"tile a"_s;
        QTest::newRow("escape on a tile") << u"tile"_s << int(Qt::Key_Escape) << QString() << none
                                          << QStringList{u"focusSearch "_s} << u"tile a"_s;
        QTest::newRow("ctrl+f on a tile") << u"tile"_s << int(Qt::Key_F) << QString()
                                          << Qt::KeyboardModifiers(Qt::ControlModifier)
                                          << QStringList{u"findInSearch"_s} << u"tile a"_s;
        QTest::newRow("up from the first row to its header")
            << u"tile"_s << int(Qt::Key_Up) << QString() << none
            << QStringList{u"revealHeader 常用软件 {1}"_s} << u"header 常用软件 {1}"_s;
        QTest::newRow("down from the last row to the next header")
            << u"tile"_s << int(Qt::Key_Down) << QString() << none
            << QStringList{u"headerRow 1"_s, u"revealHeader 不常用软件 {0}"_s}
            << u"header 不常用软件 {0}"_s;
        QTest::newRow("escape on a header")
            << u"header"_s << int(Qt::Key_Escape) << QString() << none
            << QStringList{u"focusSearch "_s} << u"header 不常用软件 {0}"_s;
        // No call is expected: going up into a pane neither asks for a header row nor reveals one.
        QTest::newRow("up from a header into the open pane above")
            << u"header"_s << int(Qt::Key_Up) << QString() << none << QStringList{} << u"tile a"_s;
        // Rows 0 and 1 are made, so index 2 is the first that headerRow() has to take from the
        // waiting ones.
        QTest::newRow("tab past the last made header makes the next")
            << u"header"_s << int(Qt::Key_Tab) << QString() << none
            << QStringList{u"headerRow 2"_s, u"revealHeader 常用网址 {0}"_s}
            << u"header 常用网址 {0}"_s;
        QTest::newRow("down in the search box: the first tile of the page shown")
            << u"search box"_s << int(Qt::Key_Down) << QString() << none << QStringList{}
            << u"tile f1"_s;
        QTest::newRow("escape in the search box")
            << u"search box"_s << int(Qt::Key_Escape) << QString() << none
            << QStringList{u"clearSearch"_s} << u"none"_s;
    }
    void keysReachTheNavigator()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, calls);
        QFETCH(QString, focus);
        // The first category open with one tile; a third category waits below, not made yet.
        line* first = f->headers.at(0);
        myQLabel* tile = f->addTile(first->pane, u"a"_s, 1);
        // Brings the title to "常用软件 {1}", the text the expected calls and focus contain.
        first->refreshpanetitle(1);
        first->pushButton_down->setChecked(true);
        f->addTile(f->fixedPage, u"f1"_s, Cid::FixedPage1);
        // The row is a real child of the host and can take the focus. It counts as not made only
        // because it is in the waiting list and not in navigator.rows.
        auto* third = new line(f->context, &f->host);
        third->ID = 3;
        third->setTitle(headerTitle(u"常用网址"_s, 0));
        f->host.layout()->addWidget(third);
        f->navigator.waiting.append(third);
        f->navigator.page = Page::FixedPage1;
        QVERIFY(f->showActive());
        // The focus is set after the window is active, because activation may itself give the
        // focus to a widget. For the search box that focus is cleared, so "none" is the starting
        // point.
        if (from == u"tile")
            tile->setFocus(Qt::OtherFocusReason);
        else if (from == u"header")
            f->headers.at(1)->pushButton_fl->setFocus(Qt::OtherFocusReason);
        else if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        // Showing the window and moving the focus may have logged calls; only those caused by the
        // key should remain.
        f->navigator.calls.clear();

        if (from == u"search box") {
            // The window hands its search box's keys to keynav.
            QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
            QVERIFY(keynav::searchKey(f->navigator, &press));
        } else if (text.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        } else {
            // This overload derives both the key and its text from the character, so the tile
            // receives "b" as typed. Ctrl+F has an empty text column and goes by key code above.
            QTest::keyClick(QApplication::focusWidget(), text.at(0).toLatin1(), modifiers);
        }

        QCOMPARE(f->navigator.calls, calls);
        QCOMPARE(describeFocus(), focus);
    }
};

QTEST_MAIN(TestStandalone)
#include "tst_standalone.moc"
