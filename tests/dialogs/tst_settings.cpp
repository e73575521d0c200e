// Tests dialogs/fset.cpp (forms/set.ui) and storage/launchoptionsstore.cpp, which it stores with.
#include "dbfiles.h"
#include "uihelpers.h"
#include "windowfixture.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Flags = QList<bool>;

// The stored `checked` value of each config row, in table order, with its name.
QList<std::pair<QString, int>> storedRows(MySqlite& db)
{
    QList<std::pair<QString, int>> rows;
    const QList<ConfigRow> config = db.SelectTableconfig();
    // Rows are neither sorted nor merged, so a missing, repeated or re-added row shows up in the
    // comparison as a different length or order.
    for (const ConfigRow& row : config)
        rows.append({row.RadioName, row.checked.toInt()});
    return rows;
}

// Builds the expected table from the values alone. Button names count from 1 and list indices from
// 0, so {1, 0} becomes radioButton1 = 1 and radioButton2 = 0.
QList<std::pair<QString, int>> rowsOf(const QList<int>& checked)
{
    QList<std::pair<QString, int>> rows;
    for (int i = 0; i < checked.size(); ++i)
        rows.append({u"radioButton%1"_s.arg(i + 1), checked.at(i)});
    return rows;
}

// Asks the buttons themselves, not the flags. The two can differ, both before a confirm and when a
// group has no row set to 1.
Flags onScreen(const Fset* d)
{
    Flags shown;
    const QList<QRadioButton*> buttons = d->radioButtons();
    for (const QRadioButton* b : buttons)
        shown.append(b->isChecked());
    return shown;
}

// n is the number in the button's name, from 1 to 5; radio(d, 4) is the element at index 3.
QRadioButton* radio(Fset* d, int n)
{
    return d->radioButtons().at(n - 1);
}

void openSettings(MyWindow* w)
{
    QTest::mouseClick(w->pushButton2, Qt::LeftButton);
}

} // namespace

// The settings dialog: the radio buttons, the config rows and the option flags kept in step.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerBuiltInImages(); }

    void dialogWindowSettings()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        Fset* d = w->fset;
        QVERIFY(d->isHidden());
        QVERIFY(!d->parent());
        QCOMPARE(d->size(), QSize(236, 203));
        QCOMPARE(d->windowTitle(), u"设置"_s);
        QCOMPARE(d->windowType(), Qt::Tool);
        QVERIFY(d->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        // One opacity step is 1/255, about 0.0039, so a tolerance of 0.005 accepts the nearest
        // stored value to 0.98.
        QVERIFY(qAbs(d->windowOpacity() - 0.98) < 0.005);
        // Same order as radioButtons(): the first two texts belong to the opening mode, the last
        // three to the action after opening.
        const QStringList texts{u"单击打开"_s, u"双击打开"_s, u"无动作"_s, u"最小化"_s, u"关闭"_s};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(radio(d, i + 1)->objectName(), u"radioButton%1"_s.arg(i + 1));
            QCOMPARE(radio(d, i + 1)->text(), texts.at(i));
        }
        QCOMPARE(d->groupBox->title(), u"打开方式"_s);
        QCOMPARE(d->groupBox_2->title(), u"打开后处理"_s);
    }

    // Nothing has been stored by the user yet, so screen, flags and rows must all hold the seeded
    // pair: button 1 for opening and button 3 for afterwards.
    void firstStartShowsTheSeededChoice()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QCOMPARE(onScreen(w->fset), (Flags{true, false, true, false, false}));
        QCOMPARE(need::getSet, (Flags{true, false, true, false, false}));
        QCOMPARE(storedRows(f.db()), rowsOf({1, 0, 1, 0, 0}));
    }

    void confirmStoresTheChoice_data()
    {
        // Both buttons are given by their number from 1, the flags by position from 0: buttons 2
        // and 5 set the flags at indices 1 and 4.
        QTest::addColumn<int>("openButton");
        QTest::addColumn<int>("afterButton");
        QTest::addColumn<Flags>("flags");
        QTest::newRow("double click, then close")
            << 2 << 5 << Flags{false, true, false, false, true};
        QTest::newRow("double click, then minimise")
            << 2 << 4 << Flags{false, true, false, true, false};
        QTest::newRow("single click, then close")
            << 1 << 5 << Flags{true, false, false, false, true};
        // Confirming without a real change must leave the seeded values intact.
        QTest::newRow("the seeded choice again")
            << 1 << 3 << Flags{true, false, true, false, false};
    }
    void confirmStoresTheChoice()
    {
        QFETCH(int, openButton);
        QFETCH(int, afterButton);
        QFETCH(Flags, flags);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        QVERIFY(w->fset->isVisible());
        // One click per group. Buttons exclude each other within their group, so the second click
        // leaves the first choice alone.
        QTest::mouseClick(radio(w->fset, openButton), Qt::LeftButton);
        QTest::mouseClick(radio(w->fset, afterButton), Qt::LeftButton);
        QCOMPARE(onScreen(w->fset), flags);
        QTest::mouseClick(w->fset->Button_confirm, Qt::LeftButton);

        QVERIFY(!w->fset->isVisible());
        QCOMPARE(need::getSet, flags);
        // The table stores 0 and 1 where the flags are booleans, so the expected values are
        // converted before the comparison.
        QList<int> checked;
        for (bool flag : std::as_const(flags))
            checked.append(flag ? 1 : 0);
        QCOMPARE(storedRows(f.db()), rowsOf(checked));

        // The restart yields another window, so w has to be assigned again before use. What it
        // shows can come from the stored rows and not from the earlier dialog.
        w = f.restart();
        QCOMPARE(onScreen(w->fset), flags);
        QCOMPARE(need::getSet, flags);
        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        QCOMPARE(onScreen(w->fset), flags);
    }

    // Cancel discards what was clicked: screen, flags and rows are those stored.
    void cancelRestoresTheStoredChoice()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        // Differs from the seeded choice in both groups, so a cancel that went back to the
        // defaults instead of the stored rows would be noticed.
        const Flags stored{false, true, false, true, false};
        openSettings(w);
        QTest::mouseClick(w->fset->radioButton2, Qt::LeftButton);
        QTest::mouseClick(w->fset->radioButton4, Qt::LeftButton);
        QTest::mouseClick(w->fset->Button_confirm, Qt::LeftButton);
        QCOMPARE(need::getSet, stored);

        openSettings(w);
        QTest::mouseClick(w->fset->radioButton1, Qt::LeftButton);
        QTest::mouseClick(w->fset->radioButton5, Qt::LeftButton);
        // Confirms that the clicks took effect on screen; without this the checks after the cancel
        // would pass even if nothing had been clicked.
        QCOMPARE(onScreen(w->fset), (Flags{true, false, false, false, true}));
        QTest::mouseClick(w->fset->Button_cancel, Qt::LeftButton);
        QVERIFY(!w->fset->isVisible());
        QCOMPARE(onScreen(w->fset), stored);
        QCOMPARE(need::getSet, stored);
        QCOMPARE(storedRows(f.db()), rowsOf({0, 1, 0, 1, 0}));

        // Opening once more shows that the discarded clicks do not come back.
        openSettings(w);
        QCOMPARE(onScreen(w->fset), stored);
    }

    // A group whose rows both hold 0 keeps the button it showed before the load, while both
    // of its flags read false; the next confirm stores what is shown.
    void groupWithBothRowsUnchecked_data()
    {
        QTest::addColumn<QString>("cleared"); // the group's row that held 1
        // Screen and flags are listed separately because they differ here: with radioButton1
        // cleared the screen still shows it on, while its flag is off.
        QTest::addColumn<Flags>("screen");
        QTest::addColumn<Flags>("flags");
        QTest::newRow("open mode") << u"radioButton1"_s << Flags{true, false, true, false, false}
                                   << Flags{false, false, true, false, false};
        QTest::newRow("after-open action")
            << u"radioButton3"_s << Flags{true, false, true, false, false}
            << Flags{true, false, false, false, false};
    }
    void groupWithBothRowsUnchecked()
    {
        QFETCH(QString, cleared);
        QFETCH(Flags, screen);
        QFETCH(Flags, flags);
        WindowFixture f;
        // Done before the start, so the very first load meets a group without a 1. The button kept
        // is then the one the form itself has checked.
        f.db().updateTableconfig(cleared, false);
        MyWindow* w = f.start();
        QCOMPARE(onScreen(w->fset), screen);
        QCOMPARE(need::getSet, flags);

        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        // A confirm with no click takes the screen as the choice, which brings flags, rows and
        // screen back in step.
        QTest::mouseClick(w->fset->Button_confirm, Qt::LeftButton);
        QCOMPARE(need::getSet, screen);
        QCOMPARE(storedRows(f.db()), rowsOf({1, 0, 1, 0, 0}));
    }

    // The button kept is the one checked before the load, not the form's default.
    void groupClearedAfterAnEarlierLoadKeepsItsButton()
    {
        WindowFixture f;
        // Moves the stored opening mode from button 1 to button 2, so that the button shown after
        // the first load is not the form's default.
        f.db().updateTableconfig(u"radioButton1"_s, false);
        f.db().updateTableconfig(u"radioButton2"_s, true);
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QCOMPARE(onScreen(w->fset), (Flags{false, true, true, false, false}));

        // Now both opening rows hold 0 while the dialog still shows button 2. The reload must keep
        // button 2 on screen and turn its flag off.
        f.db().updateTableconfig(u"radioButton2"_s, false);
        openSettings(w);
        QTest::mouseClick(w->fset->Button_cancel, Qt::LeftButton); // cancel reloads
        QCOMPARE(onScreen(w->fset), (Flags{false, true, true, false, false}));
        QCOMPARE(need::getSet, (Flags{false, false, true, false, false}));
    }

    // A radio button without a row is off (the group on screen keeps its button); the start
    // leaves the file as it is, and the confirm adds the missing row in its place.
    void missingConfigRow_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<Flags>("loaded");
        QTest::newRow("first row") << u"radioButton1"_s << Flags{false, false, true, false, false};
        QTest::newRow("second row") << u"radioButton2"_s << Flags{true, false, true, false, false};
        QTest::newRow("last row") << u"radioButton5"_s << Flags{true, false, true, false, false};
    }
    void missingConfigRow()
    {
        QFETCH(QString, missing);
        QFETCH(Flags, loaded);
        WindowFixture f;
        const QByteArray sql = "DELETE FROM config WHERE RadioName = '" + missing.toLatin1() + "'";
        QVERIFY(dbfiles::exec(f.path(u"line.db"_s), sql.constData()));
        QFile file(f.path(u"line.db"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        MyWindow* w = f.start();
        QCOMPARE(need::getSet, loaded);
        // Neither opening mode on: a tile opens on a single click, as the dialog shows.
        QVERIFY(need::options.opensOnSingleClick());
        QCOMPARE(onScreen(w->fset), (Flags{true, false, true, false, false}));
        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        QTest::mouseClick(w->fset->Button_cancel, Qt::LeftButton);
        QCOMPARE(need::getSet, loaded);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        openSettings(w);
        QTest::mouseClick(w->fset->radioButton2, Qt::LeftButton);
        QTest::mouseClick(w->fset->radioButton4, Qt::LeftButton);
        QTest::mouseClick(w->fset->Button_confirm, Qt::LeftButton);
        QCOMPARE(need::getSet, (Flags{false, true, false, true, false}));
        // The missing row is written in its place: the rows are read by position elsewhere.
        QCOMPARE(storedRows(f.db()), rowsOf({0, 1, 0, 1, 0}));

        // The choice holds after a restart.
        w = f.restart();
        QCOMPARE(need::getSet, (Flags{false, true, false, true, false}));
        QCOMPARE(onScreen(w->fset), (Flags{false, true, false, true, false}));
    }

    // With no rows at all, tiles open on a single click, as the dialog shows.
    void noConfigRows()
    {
        WindowFixture f;
        QVERIFY(dbfiles::exec(f.path(u"line.db"_s), "DELETE FROM config"));
        MyWindow* w = f.start();
        QCOMPARE(need::getSet, (Flags{false, false, false, false, false}));
        QVERIFY(need::options.opensOnSingleClick());
        QVERIFY(!need::options.opensOnDoubleClick());
        QCOMPARE(onScreen(w->fset), (Flags{true, false, true, false, false}));
        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        QTest::mouseClick(w->fset->Button_confirm, Qt::LeftButton);
        QCOMPARE(storedRows(f.db()), rowsOf({1, 0, 1, 0, 0}));
    }

    // Of two rows with one name the first counts, at start as in the dialog; the confirm
    // writes both.
    void repeatedConfigRow()
    {
        WindowFixture f;
        QVERIFY(
            dbfiles::exec(f.path(u"line.db"_s),
                          "INSERT INTO config (RadioName, checked) VALUES ('radioButton4', 1)"));
        MyWindow* w = f.start();
        QCOMPARE(need::getSet, (Flags{true, false, true, false, false}));
        QCOMPARE(onScreen(w->fset), (Flags{true, false, true, false, false}));

        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        QTest::mouseClick(w->fset->Button_cancel, Qt::LeftButton);
        QCOMPARE(need::getSet, (Flags{true, false, true, false, false}));

        openSettings(w);
        QTest::mouseClick(w->fset->radioButton5, Qt::LeftButton);
        QTest::mouseClick(w->fset->Button_confirm, Qt::LeftButton);
        QCOMPARE(need::getSet, (Flags{true, false, false, false, true}));
        QList<std::pair<QString, int>> expected = rowsOf({1, 0, 0, 0, 1});
        expected.append({u"radioButton4"_s, 0});
        QCOMPARE(storedRows(f.db()), expected);
    }

    // The dialog is made when first opened, long after start-up put the options in force.
    // Making it shows the stored choice and changes nothing in force, whatever the rows hold by
    // then; a cancel then puts the stored choice in force.
    void makingTheDialogLeavesTheOptionsInForce_data()
    {
        QTest::addColumn<QByteArray>("edit"); // SQL run after start-up, before the opening
        QTest::addColumn<Flags>("inForce");   // set in memory after start-up
        QTest::addColumn<Flags>("screen");
        QTest::addColumn<Flags>("stored");
        const Flags seeded{true, false, true, false, false};
        QTest::newRow("flags in force differ from the rows")
            << QByteArray() << Flags{false, true, false, false, true} << seeded << seeded;
        QTest::newRow("rows changed after start-up")
            << QByteArray("UPDATE config SET checked = 1 - checked"
                          " WHERE RadioName IN ('radioButton1', 'radioButton2', 'radioButton3',"
                          " 'radioButton4')")
            << seeded << Flags{false, true, false, true, false}
            << Flags{false, true, false, true, false};
        QTest::newRow("a row removed after start-up")
            << QByteArray("DELETE FROM config WHERE RadioName = 'radioButton1'") << seeded << seeded
            << Flags{false, false, true, false, false};
    }
    void makingTheDialogLeavesTheOptionsInForce()
    {
        QFETCH(QByteArray, edit);
        QFETCH(Flags, inForce);
        QFETCH(Flags, screen);
        QFETCH(Flags, stored);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(!w->fset.made());
        if (!edit.isEmpty())
            QVERIFY(dbfiles::exec(f.path(u"line.db"_s), edit.constData()));
        need::getSet = inForce;
        const auto rows = storedRows(f.db());

        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        QVERIFY(w->fset.made());
        QVERIFY(w->fset->isVisible());
        QCOMPARE(onScreen(w->fset), screen);
        QCOMPARE(need::getSet, inForce);
        QCOMPARE(storedRows(f.db()), rows);

        QTest::mouseClick(w->fset->Button_cancel, Qt::LeftButton);
        QCOMPARE(need::getSet, stored);
        QCOMPARE(storedRows(f.db()), rows);
    }

    // Escape cancels, as the cancel button does: the dialog closes and shows the stored choice
    // again. Return confirms nothing: only the confirm button stores a choice.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << true;
        QTest::newRow("Return does nothing") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter does nothing") << int(Qt::Key_Enter) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        openSettings(w);
        // An unconfirmed change is needed here: it lets the screen tell a cancel, which takes it
        // back, from a key that does nothing.
        QTest::mouseClick(w->fset->radioButton2, Qt::LeftButton);
        w->fset->radioButton2->setFocus();

        QTest::keyClick(w->fset->radioButton2, Qt::Key(key));

        QCOMPARE(w->fset->isVisible(), !closes);
        const Flags stored{true, false, true, false, false};
        // The click touched the opening group alone, so button 3 of the other group is still on.
        const Flags changed{false, true, true, false, false};
        QCOMPARE(onScreen(w->fset), closes ? stored : changed);
        // Flags and rows keep the seeded choice for each of the keys, whether the dialog closes or
        // stays open.
        QCOMPARE(need::getSet, stored);
        QCOMPARE(storedRows(f.db()), rowsOf({1, 0, 1, 0, 0}));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
