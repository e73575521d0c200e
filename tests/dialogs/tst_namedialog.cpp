// Tests dialogs/fmodif.cpp (forms/modif.ui) and the commands app/mywindow.cpp carries out with it.
#include "panehelpers.h"
#include "uihelpers.h"
#include "windowfixture.h"

#include <QLayout>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The four menu entries that open the dialog.
enum class Opening
{
    // Both new-category entries must show the same prompt and placeholder; only the menu they are
    // reached through differs.
    NewFromMainMenu,
    NewFromHeader,
    RenameCategory,
    RenameItem,
};

void openNewCategory(MyWindow* w)
{
    ui::chooseFromMainMenu(w, u"新增栏目"_s);
}

void openRenameCategory(line* header)
{
    // The choice is set up before the handler is called, because callers expect the dialog to be
    // open as soon as on_context_menu() returns, which leaves no later moment to pick an entry.
    popup::chooseNext(u"栏目改名"_s);
    // The handler is called directly with a point, so no mouse event is delivered and the header
    // need not be under the cursor.
    header->on_context_menu(QPoint(5, 5));
}

void openRenameItem(myQLabel* tile)
{
    popup::chooseNext(u"修改名称"_s);
    tile->on_context_menu(QPoint(5, 5));
}

// Needs the dialog open already, since the command carried out is the one it was opened for. It
// checks nothing itself: callers test whether the dialog closed.
void confirmWith(MyWindow* w, const QString& name)
{
    // setText() replaces what the field holds, whereas keyClicks() would add to it, so the name
    // confirmed is exactly `name`, even when that is empty.
    w->child_window->Edit_modif->setText(name);
    QTest::mouseClick(w->child_window->Button_confirm, Qt::LeftButton);
}

// Opens the dialog by `opening`: a header's entries are those of the first category's header,
// the item rename is that of `tile`.
void openBy(MyWindow* w, Opening opening, myQLabel* tile)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when an opening is added.
    switch (opening) {
    case Opening::NewFromMainMenu:
        openNewCategory(w);
        break;
    case Opening::NewFromHeader:
        popup::chooseNext(u"新增栏目"_s);
        // Which header is used does not matter to the result: the new category is still expected
        // at the end of the list.
        need::arr_line.at(0)->on_context_menu(QPoint(5, 5));
        break;
    case Opening::RenameCategory:
        openRenameCategory(need::arr_line.at(0));
        break;
    case Opening::RenameItem:
        openRenameItem(tile);
        break;
    }
}

// Reads the names afresh from the database on each call, in the order SelectTableLine() returns
// them, so comparing two results checks the order as well as the names.
QStringList categoryNames(MySqlite& db)
{
    QStringList names;
    const QList<Category> rows = db.SelectTableLine();
    for (const Category& row : rows)
        names.append(row.name);
    return names;
}

} // namespace

// The name entry dialog and the three commands it carries out: new category, rename
// category, rename item.
class TestNameDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, before the first test function.
    void initTestCase() { registerBuiltInImages(); }

    void dialogWindowSettings()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        Fmodif* d = w->child_window;
        QVERIFY(d);
        QVERIFY(d->isHidden());
        // Without a parent the dialog is a top-level window, so its pos() is in screen
        // coordinates, like the main window position it is compared with below.
        QVERIFY(!d->parent());
        QCOMPARE(d->size(), QSize(241, 158));
        QCOMPARE(d->windowTitle(), u"栏目管理"_s);
        // windowType() gives only the type part of the window flags, which is why the frameless
        // hint is tested on its own.
        QCOMPARE(d->windowType(), Qt::Tool);
        QVERIFY(d->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        // Opacity is kept in 1/255 steps.
        QVERIFY2(qAbs(d->windowOpacity() - 0.98) < 0.005,
                 qPrintable(QString::number(d->windowOpacity())));

        QVERIFY(ui::showAt(w, {131, 67}));
        openNewCategory(w);
        QVERIFY(d->isVisible());
        QCOMPARE(d->size(), QSize(241, 158));
        // Centred over a main window of 300 by 500 with integer division: x is 131 + 59 / 2 = 131
        // + 29 = 160, and y is 67 + 342 / 2 = 67 + 171 = 238.
        QCOMPARE(d->pos(), QPoint(131 + (300 - 241) / 2, 67 + (500 - 158) / 2));
        // Holds the shared helper to the same result as the arithmetic written out above.
        QCOMPARE(d->pos(), ui::centredOver(w, d->size()));
    }

    // A new category stands last, collapsed, with an empty hidden pane; both its header and
    // its pane take drops at once.
    void newCategory()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        // Taken before the command, so the expected list below does not depend on how many
        // categories a fresh database holds.
        const QStringList namesBefore = categoryNames(f.db());
        // A category expanded before stays expanded.
        QTest::mouseClick(need::arr_line.at(1)->pushButton_down, Qt::LeftButton);
        // Confirms the starting state; without it the later checks that this pane stays open, and
        // then closes, would prove little.
        QVERIFY(need::arr_next.at(1)->isVisible());

        openNewCategory(w);
        QVERIFY(w->child_window->isVisible());
        QCOMPARE(w->child_window->label_a1->text(), u"新增栏目->栏目名称？"_s);
        QCOMPARE(w->child_window->Edit_modif->placeholderText(), u"输入栏目名称"_s);
        QVERIFY(w->child_window->Edit_modif->text().isEmpty());
        // Typed as key events into a field just found empty, so the stored name must be exactly
        // these characters.
        QTest::keyClicks(w->child_window->Edit_modif, u"Tools"_s);
        QTest::mouseClick(w->child_window->Button_confirm, Qt::LeftButton);

        QVERIFY(!w->child_window->isVisible());
        QVERIFY(w->child_window->Edit_modif->text().isEmpty());
        const QList<Category> stored = f.db().SelectTableLine();
        QCOMPARE(categoryNames(f.db()), namesBefore + QStringList{u"Tools"_s});
        // Headers, panes and category rows run in parallel: index i means the same category in all
        // three. Other tests here rely on that when they address a category by its number.
        QCOMPARE(need::arr_line.size(), stored.size());
        QCOMPARE(need::arr_next.size(), stored.size());

        line* header = need::arr_line.last();
        line_next* pane = need::arr_next.last();
        // Header and pane carry the database ID of the new row, which ties what is dropped on them
        // to the right category.
        QCOMPARE(header->ID, stored.last().ID);
        QCOMPARE(pane->ID, stored.last().ID);
        QCOMPARE(header->pushButton_fl->text(), u"Tools {0}"_s);
        // A widget added to a shown layout appears once the event loop has run.
        QTRY_VERIFY(header->isVisible());
        QVERIFY(!header->pushButton_down->isChecked());
        // isHidden() reports the pane's own state; !isVisible() would also hold if merely some
        // ancestor were not shown.
        QVERIFY(pane->isHidden());
        QCOMPARE(pane->tileCount(), 0);
        const int n = w->verticalLayout_2->count();
        // Header and pane take the last two places in the layout, in that order, with nothing
        // after them. With 12 entries they would be at indexes 10 and 11.
        QCOMPARE(w->verticalLayout_2->itemAt(n - 2)->widget(), static_cast<QWidget*>(header));
        QCOMPARE(w->verticalLayout_2->itemAt(n - 1)->widget(), static_cast<QWidget*>(pane));
        QVERIFY(need::arr_next.at(1)->isVisible());

        QVERIFY(header->acceptDrops());
        QVERIFY(pane->acceptDrops());
        const QString folder = f.path(u"Projects"_s);
        QVERIFY(createFolder(folder));
        // A drop on the header adds to the header's own category, so the count in its title goes
        // from 0 to 1.
        QVERIFY(dropTextAcceptedOnEnter(header, fileUrl(folder)));
        QCOMPARE(header->pushButton_fl->text(), u"Tools {1}"_s);
        const QString file = f.path(u"notes.txt"_s);
        QVERIFY(writeFile(file));
        // A drop on the pane counts in the same title, which goes from 1 to 2.
        QVERIFY(dropTextAcceptedOnEnter(pane, fileUrl(file)));
        QCOMPARE(header->pushButton_fl->text(), u"Tools {2}"_s);
        // The database must agree with the title, so the count shown is not just a number kept on
        // screen.
        QCOMPARE(f.db().SelectLineNextCount(int(header->ID)), 2);

        // Expanding it works like any other header's.
        QTest::mouseClick(header->pushButton_down, Qt::LeftButton);
        QVERIFY(pane->isVisible());
        // Only now does the pane opened at the start close: expanding a category collapses the one
        // open before, while merely creating one does not.
        QVERIFY(!need::arr_next.at(1)->isVisible());
        // The folder dropped on the header has a tile here too, next to the file dropped on the
        // pane.
        QCOMPARE(pane->tiles().size(), 2);
    }

    // The title is rebuilt from the typed name and the stored count, not from what it showed.
    void renameCategoryCountsStoredItems()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        line* header = need::arr_line.at(2);
        // The four characters compared are the space, the two braces and a single digit, so this
        // category starts with no items.
        QCOMPARE(header->pushButton_fl->text().right(4), u" {0}"_s);
        // These rows go straight into the database, past the header, so its title still says 0
        // while three items are stored. Adding to the count shown could not give the right title.
        for (int i = 0; i < 3; ++i)
            f.db().InsertTableLineNext(u"item %1"_s.arg(i), int(header->ID), folderIcon(),
                                       ItemType::Folder, f.dir.path());
        // An item in another category must not be counted: the renamed title has to say 3, not 4.
        f.db().InsertTableLineNext(u"elsewhere"_s, int(need::arr_line.at(0)->ID), folderIcon(),
                                   ItemType::Folder, f.dir.path());
        // Taken after the inserts and before the rename. The first category's title is still out
        // of date here and must stay so, because the rename may rebuild only the title at index 2.
        QStringList titles = panes::titles();

        openRenameCategory(header);
        QVERIFY(w->child_window->isVisible());
        // The window keeps the command in `ctrol`: 2 renames a category, 3 renames an item.
        QCOMPARE(w->ctrol, 2);
        QCOMPARE(w->child_window->label_a1->text(), u"栏目改名？"_s);
        QCOMPARE(w->child_window->Edit_modif->placeholderText(), u"输入一个名称"_s);
        confirmWith(w, u"new"_s);

        QVERIFY(!w->child_window->isVisible());
        QVERIFY(w->child_window->Edit_modif->text().isEmpty());
        titles[2] = u"new {3}"_s;
        QCOMPARE(panes::titles(), titles);
        // The stored name is the bare text; the count in braces belongs to the title only.
        QCOMPARE(categoryNames(f.db()).at(2), u"new"_s);
        // A rename changes a row in place, so the number of rows still matches the number of
        // headers.
        QCOMPARE(f.db().SelectTableLine().size(), need::arr_line.size());
    }

    // Only the tile whose menu was used shows the new name; another tile of the same item
    // (here in the search results) keeps the old one.
    void renameItem()
    {
        WindowFixture f;
        // Both items are inserted before the window starts. The ID returned here later proves that
        // the first tile stands for this item.
        const qint64 id = f.db()
                              .InsertTableLineNext(u"old name"_s, Cid::FixedPage1, folderIcon(),
                                                   ItemType::Folder, f.dir.path())
                              .second;
        f.db().InsertTableLineNext(u"other"_s, Cid::FixedPage1, folderIcon(), ItemType::Folder,
                                   f.dir.path());
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QTest::keyClicks(w->lineEdit1, u"old"_s);
        // Only the first item's name contains the text searched for, so a single result is
        // expected.
        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        const QList<myQLabel*> found = need::arr_other.value(3)->tiles();
        // The sizes are checked before at() is used, since at() asserts on an index out of range.
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(w->pushButton_pan2, Qt::LeftButton);
        const QList<myQLabel*> tiles = need::arr_other.value(0)->tiles();
        QCOMPARE(tiles.size(), 2);
        // Makes sure that the tile about to be renamed is the one whose item was also found by the
        // search.
        QCOMPARE(tiles.at(0)->sub.ID, id);

        openRenameItem(tiles.at(0));
        QVERIFY(w->child_window->isVisible());
        QCOMPARE(w->ctrol, 3);
        QCOMPARE(w->child_window->label_a1->text(), u"修改名称？"_s);
        QCOMPARE(w->child_window->Edit_modif->placeholderText(), u"输入一个名称"_s);
        confirmWith(w, u"renamed"_s);

        QVERIFY(!w->child_window->isVisible());
        QVERIFY(w->child_window->Edit_modif->text().isEmpty());
        const QList<Item> rows = f.db().SelectTableLineNext(Cid::FixedPage1);
        QCOMPARE(rows.at(0).name, u"renamed"_s);
        QCOMPARE(rows.at(1).name, u"other"_s);
        QCOMPARE(tiles.at(0)->text(), u"renamed"_s);
        QCOMPARE(tiles.at(1)->text(), u"other"_s);
        QCOMPARE(found.at(0)->text(), u"renamed"_s); // the item's search result follows
    }

    // Each opening starts with an empty field showing its own placeholder, whatever was typed
    // and cancelled before: a confirm of the new command never applies the cancelled name, and
    // the command still works with a name typed for it.
    void eachOpeningStartsEmpty_data()
    {
        QTest::addColumn<Opening>("cancelled");
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("placeholder");
        // Shared by the rows for both new-category openings. The two renames have one placeholder
        // in common but different prompts, so the prompt tells them apart.
        const QString newPrompt = u"新增栏目->栏目名称？"_s;
        const QString newPlaceholder = u"输入栏目名称"_s;
        QTest::newRow("new category after a cancelled new category")
            << Opening::NewFromMainMenu << Opening::NewFromMainMenu << newPrompt << newPlaceholder;
        QTest::newRow("new category from a header after a cancelled rename")
            << Opening::RenameCategory << Opening::NewFromHeader << newPrompt << newPlaceholder;
        QTest::newRow("category rename after a cancelled new category")
            << Opening::NewFromMainMenu << Opening::RenameCategory << u"栏目改名？"_s
            << u"输入一个名称"_s;
        QTest::newRow("category rename after a cancelled rename of it")
            << Opening::RenameCategory << Opening::RenameCategory << u"栏目改名？"_s
            << u"输入一个名称"_s;
        QTest::newRow("item rename after a cancelled category rename")
            << Opening::RenameCategory << Opening::RenameItem << u"修改名称？"_s
            << u"输入一个名称"_s;
        QTest::newRow("new category after a cancelled item rename")
            << Opening::RenameItem << Opening::NewFromMainMenu << newPrompt << newPlaceholder;
    }
    void eachOpeningStartsEmpty()
    {
        QFETCH(Opening, cancelled);
        QFETCH(Opening, opening);
        QFETCH(QString, prompt);
        QFETCH(QString, placeholder);
        WindowFixture f;
        // Inserted before the start so that the rows which rename an item have a tile to work on.
        f.db().InsertTableLineNext(u"item"_s, Cid::FixedPage1, folderIcon(), ItemType::Folder,
                                   f.dir.path());
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        const QStringList names = categoryNames(f.db());
        const QStringList titles = panes::titles();
        // value(0) on an empty tile list gives a null pointer, which the next line turns into a
        // test failure.
        myQLabel* tile = need::arr_other.value(0)->tiles().value(0);
        QVERIFY(tile);
        Fmodif* dialog = w->child_window;

        openBy(w, cancelled, tile);
        QVERIFY(dialog->isVisible());
        // A cancel leaves this text in the field, so the empty field found after the second
        // opening is the work of that opening.
        QTest::keyClicks(dialog->Edit_modif, u"carried"_s);
        QTest::mouseClick(dialog->Button_cancel, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());

        openBy(w, opening, tile);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->label_a1->text(), prompt);
        QVERIFY(dialog->Edit_modif->text().isEmpty());
        QCOMPARE(dialog->Edit_modif->placeholderText(), placeholder);
        // Confirmed at once, the empty field changes nothing: the cancelled name is gone.
        QTest::mouseClick(dialog->Button_confirm, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(categoryNames(f.db()), names);
        QCOMPARE(panes::titles(), titles);
        QCOMPARE(f.db().SelectTableLineNext(Cid::FixedPage1).first().name, u"item"_s);

        // The refused confirm left the dialog open with its command still set, so a name can be
        // typed and confirmed without opening it again.
        confirmWith(w, u"typed"_s);
        QVERIFY(!dialog->isVisible());
        switch (opening) {
        case Opening::NewFromMainMenu:
        case Opening::NewFromHeader:
            QCOMPARE(categoryNames(f.db()), names + QStringList{u"typed"_s});
            break;
        case Opening::RenameCategory:
            QCOMPARE(categoryNames(f.db()).at(0), u"typed"_s);
            // The only item stored is on the fixed page, so the renamed category still counts 0.
            QCOMPARE(panes::titles().at(0), u"typed {0}"_s);
            break;
        case Opening::RenameItem:
            QCOMPARE(f.db().SelectTableLineNext(Cid::FixedPage1).first().name, u"typed"_s);
            QCOMPARE(tile->text(), u"typed"_s);
            break;
        }
    }

    void confirmThatChangesNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty name for a new category") << 1 << QString();
        QTest::newRow("empty name for a rename") << 2 << QString();
        // The text is not empty here, so the refusal can only come from the mode.
        QTest::newRow("unknown edit mode") << 7 << u"kept"_s;
    }
    void confirmThatChangesNothing()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        const QStringList names = categoryNames(f.db());
        const QStringList titles = panes::titles();
        // Calling show_child() directly bypasses the menus, which lets a row pass a mode that no
        // menu entry used here gives.
        w->show_child(mode, u"prompt"_s, u"placeholder"_s, need::arr_line.at(0));
        confirmWith(w, text);
        QVERIFY(w->child_window->isVisible());
        QCOMPARE(w->child_window->label_a1->text(), u"prompt"_s);
        // A refused confirm also keeps what was typed, unlike a successful one, which empties the
        // field.
        QCOMPARE(w->child_window->Edit_modif->text(), text);
        QCOMPARE(categoryNames(f.db()), names);
        QCOMPARE(panes::titles(), titles);
    }

    // Names reach the database as bound values and the widgets as plain text.
    void namesStoredAndShownAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        // Blanks count as a name: they are neither trimmed nor treated as empty.
        QTest::newRow("blanks only") << u"   "_s;
        QTest::newRow("blanks at both ends") << u" a b "_s;
        QTest::newRow("single and double quotes") << u"it's \"x\""_s;
        // Catches a title built with chained arg() calls. Filling "%1 {%2}" with this name gives
        // "%1 %2 {%2}", and a following arg(0) would then replace the marker inside the name,
        // giving "0 %2 {%2}".
        QTest::newRow("placeholder markers") << u"%1 %2"_s;
        // If the name were pasted into the statement, its quote would end the string literal
        // early; as a bound value it is plain data.
        QTest::newRow("statement text") << u"x'); DROP TABLE Line; --"_s;
        // A label left to detect its format could render this as bold text instead of showing the
        // tags.
        QTest::newRow("markup") << u"<b>bold</b>"_s;
    }
    void namesStoredAndShownAsTyped()
    {
        QFETCH(QString, name);
        WindowFixture f;
        f.db().InsertTableLineNext(u"item"_s, Cid::FixedPage1, folderIcon(), ItemType::Folder,
                                   f.dir.path());
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));

        openNewCategory(w);
        confirmWith(w, name);
        QVERIFY(!w->child_window->isVisible());
        QCOMPARE(f.db().SelectTableLine().last().name, name);
        QCOMPARE(need::arr_line.last()->pushButton_fl->text(), name + u" {0}"_s);

        // The last category already has this name, so the rename also shows that two categories
        // may share one.
        openRenameCategory(need::arr_line.at(0));
        confirmWith(w, name);
        QCOMPARE(f.db().SelectTableLine().first().name, name);
        QCOMPARE(need::arr_line.first()->pushButton_fl->text(), name + u" {0}"_s);

        QTest::mouseClick(w->pushButton_pan2, Qt::LeftButton);
        myQLabel* tile = need::arr_other.value(0)->tiles().value(0);
        QVERIFY(tile);
        openRenameItem(tile);
        confirmWith(w, name);
        QCOMPARE(f.db().SelectTableLineNext(Cid::FixedPage1).first().name, name);
        QCOMPARE(tile->textFormat(), Qt::PlainText);
        // A name that fits the tile's width is expected unchanged; a longer one is cut on the
        // right and ends in an ellipsis. The stored name checked above is always the full one.
        QCOMPARE(tile->text(), tile->fontMetrics().elidedText(name, Qt::ElideRight, tile->width()));
    }

    // Return (or the keypad's Enter) confirms and Escape cancels, exactly as the buttons do:
    // an empty name keeps the dialog open, a cancel only hides it. Return on the focused
    // cancel button cancels.
    void keysConfirmAndCancel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onCancelButton");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("Return confirms")
            << u"typed"_s << int(Qt::Key_Return) << false << true << false;
        // Qt gives the keypad's key a code of its own, so handling Return alone would not cover
        // it.
        QTest::newRow("keypad Enter confirms")
            << u"typed"_s << int(Qt::Key_Enter) << false << true << false;
        QTest::newRow("Return with nothing typed stays open")
            << QString() << int(Qt::Key_Return) << false << false << true;
        QTest::newRow("Escape cancels")
            << u"typed"_s << int(Qt::Key_Escape) << false << false << false;
        QTest::newRow("Escape on the cancel button cancels")
            << u"typed"_s << int(Qt::Key_Escape) << true << false << false;
        // Same key and text as in the first row; only the focus differs, and it turns a confirm
        // into a cancel.
        QTest::newRow("Return on the cancel button cancels")
            << u"typed"_s << int(Qt::Key_Return) << true << false << false;
    }
    void keysConfirmAndCancel()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(bool, onCancelButton);
        QFETCH(bool, stored);
        QFETCH(bool, stillOpen);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        const QStringList names = categoryNames(f.db());
        openNewCategory(w);
        Fmodif* dialog = w->child_window;
        QTest::keyClicks(dialog->Edit_modif, typed);
        // The cast gives both branches a common pointer type, which the conditional operator
        // needs.
        QWidget* focused =
            onCancelButton ? static_cast<QWidget*>(dialog->Button_cancel) : dialog->Edit_modif;
        focused->setFocus();

        // The key goes to the focused widget first; if that does not accept it, Qt passes it on to
        // the parent, so the dialog can answer keys pressed in its children.
        QTest::keyClick(focused, Qt::Key(key));

        QCOMPARE(dialog->isVisible(), stillOpen);
        QCOMPARE(categoryNames(f.db()), stored ? names + QStringList{typed} : names);
        // A header must appear exactly when a row was stored, so screen and database stay in step
        // for cancels as well.
        QCOMPARE(need::arr_line.size(), names.size() + (stored ? 1 : 0));
        // A confirm empties the field; a cancel leaves it as it was (the next opening empties it).
        QCOMPARE(dialog->Edit_modif->text(), stored ? QString() : typed);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestNameDialog)
#include "tst_namedialog.moc"
