// Tests widgets/mybutton.cpp (the quick-launch slots) and the bottom bar app/mywindow.cpp builds.
#include "dbfiles.h"
#include "uihelpers.h"
#include "widgets/mybutton.h"
#include "windowfixture.h"

#include <QFileInfo>
#include <QLayout>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Looks a slot up by its object name, the same text that keys its row in the database, so
// slotOf(w, 3) asks for "bottomButton3". The result is null when the window has no such child, and
// the window owns the button, so a pointer taken here ends with that window.
MyButton* slotOf(MyWindow* w, int n)
{
    return w->findChild<MyButton*>(u"bottomButton%1"_s.arg(n));
}

// Lists the bar's items in layout order. A layout item without a widget, such as a spacer, adds an
// empty string, so a stray one makes the comparison fail instead of going unnoticed.
QStringList barNames(MyWindow* w)
{
    QStringList names;
    for (int i = 0; i < w->horizontalLayout_4->count(); ++i) {
        QWidget* widget = w->horizontalLayout_4->itemAt(i)->widget();
        names.append(widget ? widget->objectName() : QString());
    }
    return names;
}

} // namespace

// The bottom bar: menu button, six quick-launch slots, settings button.
class TestBottomBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fixture's constructor makes the same call for each window it prepares; here it runs once
    // before the first test.
    void initTestCase() { registerBuiltInImages(); }

    // With nothing stored, checks the order and size of the buttons, then that clicking an unbound
    // slot has no effect at all.
    void emptyDatabaseGivesEightButtonsAndIdleSlots()
    {
        // The fixture owns the window and the database, and as a local it also tears both down
        // when a failed check returns early from the test.
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QCOMPARE(barNames(w),
                 (QStringList{u"pushButton_1"_s, u"bottomButton1"_s, u"bottomButton2"_s,
                              u"bottomButton3"_s, u"bottomButton4"_s, u"bottomButton5"_s,
                              u"bottomButton6"_s, u"pushButton_2"_s}));
        QCOMPARE(w->pushButton1->objectName(), u"pushButton_1"_s);
        QCOMPARE(w->pushButton2->objectName(), u"pushButton_2"_s);
        // Walks the layout rather than a list of names, so the menu and settings buttons are held
        // to the same size as the slots.
        for (int i = 0; i < w->horizontalLayout_4->count(); ++i) {
            auto* button = qobject_cast<QPushButton*>(w->horizontalLayout_4->itemAt(i)->widget());
            QVERIFY(button);
            QCOMPARE(button->minimumSize(), QSize(32, 32));
            QCOMPARE(button->maximumSize(), QSize(32, 32));
            // The actual size depends on the layout having run, which is why the window is shown
            // first; equal minimum and maximum sizes alone would not prove it.
            QCOMPARE(button->size(), QSize(32, 32));
            QVERIFY(button->text().isEmpty());
        }
        for (int n = 1; n <= 6; ++n) {
            MyButton* slot = slotOf(w, n);
            QVERIFY(slot);
            QVERIFY(slot->acceptDrops());
            QVERIFY(!slot->sub.isconn);
            QVERIFY(slot->icon().isNull());
            QTest::mouseClick(slot, Qt::LeftButton);
        }
        // Checked after all six clicks: an unbound slot must neither reach the shell nor raise a
        // message.
        QVERIFY(f.shell.launched.isEmpty());
        QVERIFY(messagebox::shown().isEmpty());
        QVERIFY(w->isVisible());
    }

    // A later drop replaces the slot's item: one stored row, the new target, one launch per
    // click however often the slot was bound.
    void laterDropReplacesTheSlotItem()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        const QString folder = f.path(u"Music"_s);
        const QString file = f.path(u"player.sh"_s);
        QVERIFY(createFolder(folder));
        QVERIFY(writeFile(file));
        MyButton* slot = slotOf(w, 3);

        // The first drop is a folder and the second a file, so the stored type has to change along
        // with the path.
        QVERIFY(dropTextAcceptedOnEnter(slot, fileUrl(folder)));
        QCOMPARE(slot->sub.filepath, std::optional<QString>(folder));
        QVERIFY(!slot->icon().isNull());
        QVERIFY(dropTextAcceptedOnEnter(slot, fileUrl(file)));

        // Two drops on one slot must leave one row: the second updates or replaces the first, and
        // a plain extra insert would give two.
        const QList<Item> rows = f.db().SelectTableLineNext(Cid::Slots);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).name, u"bottomButton3"_s);
        QCOMPARE(rows.at(0).filepath, file);
        QCOMPARE(rows.at(0).type, ItemType::File);
        // The stored icon is a path relative to the program directory, so it is joined to the
        // fixture's directory before looking for the captured file.
        QVERIFY(QFileInfo::exists(f.path(rows.at(0).icon)));
        QCOMPARE(slot->sub.filepath, std::optional<QString>(file));
        QCOMPARE(slot->sub.type, std::optional<int>(ItemType::File));
        QVERIFY(!slot->icon().isNull());
        QCOMPARE(slot->iconSize(), QSize(32, 32));

        // The slot has been bound twice by now. Comparing the whole list catches both a launch of
        // the old folder and a second launch from a click handler connected once per binding.
        QTest::mouseClick(slot, Qt::LeftButton);
        QCOMPARE(f.shell.launched, QStringList{file});
        // The other slots stay empty.
        for (int n : {1, 2, 4, 5, 6})
            QVERIFY(!slotOf(w, n)->sub.isconn);
    }

    // A drop the intake does not take, or fails on, leaves the slot and its row as they were.
    void rejectedDropKeepsTheSlot_data()
    {
        QTest::addColumn<QString>("payload"); // "%1" stands for the temporary folder
        QTest::addColumn<bool>("failIcon");
        QTest::newRow("path that does not exist") << u"file://%1/no such file"_s << false;
        QTest::newRow("empty text") << QString() << false;
        QTest::newRow("several files at once")
            << u"file://%1/other.txt\nfile://%1/other.txt"_s << false;
        QTest::newRow("icon capture fails") << u"file://%1/other.txt"_s << true;
    }
    // Binds the slot to a folder first, then sends the bad payload, so that there is a stored item
    // which a faulty drop could damage.
    void rejectedDropKeepsTheSlot()
    {
        QFETCH(QString, payload);
        QFETCH(bool, failIcon);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        const QString folder = f.path(u"kept"_s);
        QVERIFY(createFolder(folder));
        QVERIFY(writeFile(f.path(u"other.txt"_s)));
        MyButton* slot = slotOf(w, 2);
        QVERIFY(dropTextAcceptedOnEnter(slot, fileUrl(folder)));
        // Taken between the two drops; the later comparison covers the whole list of rows, not
        // just the path.
        const QList<Item> before = f.db().SelectTableLineNext(Cid::Slots);
        QCOMPARE(before.size(), 1);

        // Set only after the first drop, which needs a working icon capture to bind the slot.
        f.shell.failIcon = failIcon;
        // The helper has to return true here even for a payload that binds nothing, so its result
        // says nothing about the slot; the checks that follow do. The replacement fills in both
        // paths of the several-files row and leaves the empty text empty.
        QVERIFY(dropTextAcceptedOnEnter(slot, payload.replace(u"%1"_s, f.dir.path())));
        QCOMPARE(slot->sub.filepath, std::optional<QString>(folder));
        QCOMPARE(f.db().SelectTableLineNext(Cid::Slots), before);
        // A real click shows that the binding still works, beyond the fields of sub being
        // unchanged.
        QTest::mouseClick(slot, Qt::LeftButton);
        QCOMPARE(f.shell.launched, QStringList{folder});
    }

    // A target that cannot be opened is reported once; the window stays as it was.
    void failedLaunchIsReported()
    {
        WindowFixture f;
        const QString folder = f.path(u"target"_s);
        QVERIFY(createFolder(folder));
        // Stored before start(), because the slots look up their rows while the window is being
        // built.
        f.db().InsertTableLineNext(u"bottomButton1"_s, Cid::Slots, folderIcon(), ItemType::Folder,
                                   folder);
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        f.shell.failLaunch = true;
        QTest::mouseClick(slotOf(w, 1), Qt::LeftButton);
        // The fake shell records the attempt even when told to fail, so this proves that the click
        // got as far as launching.
        QCOMPARE(f.shell.launched, QStringList{folder});
        QCOMPARE(messagebox::shown().size(), 1);
        // The message must name both the target and the reason the shell gave.
        QVERIFY(messagebox::shown().at(0).text.contains(folder));
        QVERIFY(messagebox::shown().at(0).text.contains(f.shell.launchFailure));
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
    }

    // The option flags do not apply to slots: one click launches, the window stays.
    void slotIgnoresTheOptionFlags_data()
    {
        // Position i in the list is stored as radioButton(i + 1): {false, true, false, false,
        // true} turns on radioButton2 and radioButton5.
        QTest::addColumn<QList<bool>>("flags");
        QTest::newRow("double click, then close") << QList<bool>{false, true, false, false, true};
        QTest::newRow("double click, then minimise")
            << QList<bool>{false, true, false, true, false};
        QTest::newRow("single click, then close") << QList<bool>{true, false, false, false, true};
    }
    void slotIgnoresTheOptionFlags()
    {
        QFETCH(QList<bool>, flags);
        WindowFixture f;
        for (int i = 0; i < flags.size(); ++i)
            f.db().updateTableconfig(u"radioButton%1"_s.arg(i + 1), flags.at(i));
        const QString folder = f.path(u"target"_s);
        QVERIFY(createFolder(folder));
        f.db().InsertTableLineNext(u"bottomButton6"_s, Cid::Slots, folderIcon(), ItemType::Folder,
                                   folder);
        MyWindow* w = f.start();
        // Makes sure the flags really are in force; without this the test could pass merely
        // because the defaults were still loaded.
        QCOMPARE(need::getSet, flags);
        QVERIFY(ui::showAt(w, {100, 50}));
        QTest::mouseClick(slotOf(w, 6), Qt::LeftButton);
        QCOMPARE(f.shell.launched, QStringList{folder});
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        QCOMPARE(w->windowState() & Qt::WindowMinimized, Qt::WindowNoState);
    }

    // Each slot finds its row again by its object name, at every start.
    void restartBindsEveryStoredSlot()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QStringList targets;
        for (int n = 1; n <= 6; ++n) {
            const QString target = f.path(u"target%1"_s.arg(n));
            // Odd slots get files and even slots folders, so a type bound to the wrong slot shows
            // up after the restart.
            QVERIFY(n % 2 ? writeFile(target) : createFolder(target));
            QVERIFY(dropTextAcceptedOnEnter(slotOf(w, n), fileUrl(target)));
            targets.append(target);
        }
        QCOMPARE(f.db().SelectTableLineNext(Cid::Slots).size(), 6);

        // restart() destroys the old window, so w and any slot pointer taken from it must be
        // replaced before further use. The directory and the fake shell live on in the fixture.
        w = f.restart();
        QVERIFY(ui::showAt(w, {100, 50}));
        for (int n = 1; n <= 6; ++n) {
            MyButton* slot = slotOf(w, n);
            QVERIFY(slot->sub.isconn);
            QCOMPARE(slot->sub.filepath, std::optional<QString>(targets.at(n - 1)));
            QCOMPARE(slot->sub.type, std::optional<int>(n % 2 ? ItemType::File : ItemType::Folder));
            QVERIFY(!slot->icon().isNull());
        }
        // Clicking from 6 down to 1 ties each launch to its own slot; the expected list is the
        // targets reversed, so launching in stored order would fail.
        for (int n = 6; n >= 1; --n)
            QTest::mouseClick(slotOf(w, n), Qt::LeftButton);
        QStringList reversed(targets.rbegin(), targets.rend());
        QCOMPARE(f.shell.launched, reversed);
    }

    // Only rows of the slot container whose name is a slot's object name bind a slot, and the
    // first such row in table order wins.
    void onlyMatchingSlotRowsBind()
    {
        WindowFixture f;
        const QString a = f.path(u"a"_s), b = f.path(u"b"_s);
        for (const QString& p : {a, b})
            QVERIFY(createFolder(p));
        // The near misses: this row has a slot's name but sits in category 1, and the next is in
        // the slot container but names a seventh slot that the bar does not have.
        f.db().InsertTableLineNext(u"bottomButton4"_s, 1, folderIcon(), ItemType::Folder, a);
        f.db().InsertTableLineNext(u"bottomButton7"_s, Cid::Slots, folderIcon(), ItemType::Folder,
                                   a);
        f.db().InsertTableLineNext(u"bottomButton2"_s, Cid::Slots, folderIcon(), ItemType::Folder,
                                   b);
        // A second row under one slot name can only come from outside the program.
        QVERIFY(dbfiles::exec(f.path(u"line.db"_s),
                              "INSERT INTO line_next (name, cid, icon, type, filepath) "
                              "VALUES ('bottomButton2', -1, '', 2, 'second')"));
        // Started after all rows are in place, so the binding sees the near misses and the
        // duplicate together.
        MyWindow* w = f.start();
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(slotOf(w, n)->sub.isconn, n == 2);
        QCOMPARE(slotOf(w, 2)->sub.filepath, std::optional<QString>(b));
    }

    // A picture that cannot be loaded leaves the slot without one; it still launches.
    void unloadableIconStillLaunches_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("captured picture deleted") << u"./skn/images/-1/gone.png"_s;
        QTest::newRow("no such built-in picture") << u":/skn/images/none.png"_s;
        QTest::newRow("no picture stored") << QString();
        QTest::newRow("not a picture") << u"line.db"_s;
    }
    // The row is bound and launches by its path alone; the picture is only decoration, so isconn
    // must be true while the icon stays null.
    void unloadableIconStillLaunches()
    {
        QFETCH(QString, icon);
        WindowFixture f;
        const QString folder = f.path(u"target"_s);
        QVERIFY(createFolder(folder));
        f.db().InsertTableLineNext(u"bottomButton4"_s, Cid::Slots, icon, ItemType::Folder, folder);
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        MyButton* slot = slotOf(w, 4);
        QVERIFY(slot->sub.isconn);
        QVERIFY(slot->icon().isNull());
        QTest::mouseClick(slot, Qt::LeftButton);
        QCOMPARE(f.shell.launched, QStringList{folder});
    }

    // Opens the dialog twice with the main window in different places, to show that the position
    // is worked out at each opening.
    void settingsButtonOpensTheSettingsCentred()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {157, 93}));
        QTest::mouseClick(w->pushButton2, Qt::LeftButton);
        QVERIFY(w->fset->isVisible());
        // Worked out by hand for a 300 by 500 window and a 236 by 203 dialog: 157 + 32 = 189
        // across and 93 + 148 = 241 down, the odd 297 halving to 148.
        QCOMPARE(w->fset->pos(), QPoint(157 + (300 - 236) / 2, 93 + (500 - 203) / 2));

        // The dialog is dismissed before the window moves; a position remembered from the first
        // opening would now be wrong.
        QTest::mouseClick(w->fset->Button_cancel, Qt::LeftButton);
        w->move(311, 40);
        QTest::mouseClick(w->pushButton2, Qt::LeftButton);
        QCOMPARE(w->fset->pos(), ui::centredOver(w, QSize(236, 203)));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestBottomBar)
#include "tst_bottombar.moc"
