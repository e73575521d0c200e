/*
 * Pins down how the launcher's main window looks when it has just been built: texts, sizes, widget
 * names and classes, layouts, style sheet and pictures. One test applies Ui_MainWindow to a plain
 * QMainWindow to see what the form sets by itself; the other window tests each build a
 * WindowFixture and read the MyWindow it returns, so no window passes from one test to the next.
 * The picture tests need no window and load straight from the resource path. Expected values are
 * spelled out as literals, so a deliberate change to the form, the sheet or a picture has to be
 * repeated here.
 */
#include "windowfixture.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

// Qt Test runs the private slots in the order they are declared, and calls a slot named X_data
// before X to fill its table. A failing QVERIFY or QCOMPARE returns from the slot it stands in, so
// checks further down may rely on the ones above; the remaining slots still run.
class TestMainForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once, ahead of the first test, so the registration is done before a
    // style sheet or QImage asks for a picture.
    void initTestCase() { registerBuiltInImages(); }

    void setupUiLeavesIndexTwoCurrent()
    {
        // A plain QMainWindow keeps MyWindow's own set-up out of the result.
        QMainWindow bare;
        Ui_MainWindow form;
        form.setupUi(&bare);
        // Indexes count from 0, so this is the third of the five pages. The first tab button is
        // checked at the same time: button number and page index do not run in step.
        QCOMPARE(form.stackedWidget->currentIndex(), 2);
        QCOMPARE(bare.objectName(), QStringLiteral("MainWindow"));
        QVERIFY(form.pushButton_pan1->isChecked());
        // The form leaves this layout empty; layoutsAndPolicies finds 8 entries in it once the
        // window is a MyWindow.
        QCOMPARE(form.horizontalLayout_4->count(), 0);
    }

    void windowSettingsAndTexts()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QCOMPARE(w->windowTitle(), QStringLiteral("OndrelV1.0"));
        QCOMPARE(w->lineEdit1->placeholderText(), QStringLiteral("输入要搜索的名称"));
        QCOMPARE(w->lineEdit1->font().pointSize(), 9);
        QCOMPARE(w->size(), QSize(300, 500));
        QVERIFY(w->acceptDrops());
        QVERIFY(!w->windowIcon().isNull());
        // The form's buttons and the bottom bar's; header titles are buttons with text.
        const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        // Counted because the loop would also pass if it found no button or skipped too many.
        int checked = 0;
        for (QPushButton* b : buttons) {
            // A header's button is recognised by its grandparent being a `line`, so another level
            // of nesting there would bring its text into the check below. The first parentWidget()
            // is not null, as the button was found beneath the window; the second may be, and
            // qobject_cast then gives null.
            if (qobject_cast<line*>(b->parentWidget()->parentWidget()))
                continue;
            QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
            ++checked;
        }
        // Seven from the form's upper part (minimise, close, search and four tabs) and eight in
        // the bottom bar, the number of entries layoutsAndPolicies expects in horizontalLayout_4.
        QCOMPARE(checked, 7 + 8);
        QVERIFY(!w->pushButton_sceach->isCheckable());
    }

    void titleBarGeometry()
    {
        WindowFixture f;
        // Layouts settle the geometry of their widgets when a window is shown, hence startShown()
        // here and start() in the tests that read properties.
        MyWindow* w = f.startShown();
        QVERIFY(w);
        QCOMPARE(w->label_icon->size(), QSize(134, 34));
        QCOMPARE(w->pushButton_min->size(), QSize(30, 30));
        QCOMPARE(w->pushButton_max->size(), QSize(30, 30));
        QCOMPARE(w->horizontalLayout->geometry().height(), 34);
        // Minimise and close sit at the right end of the title bar, inside the 1-pixel margin.
        QCOMPARE(w->pushButton_max->geometry().right(), w->centralwidget->width() - 2);
        // QRect::right() is the last column inside the rectangle, not the one after it. With a
        // central widget 300 wide, the margin takes column 299 and the close button covers 269 to
        // 298, so minimise must end at 268: the two touch without a gap.
        QCOMPARE(w->pushButton_min->geometry().right() + 1, w->pushButton_max->geometry().left());
        QCOMPARE(w->pushButton_pan1->size(), QSize(25, 25));
        QCOMPARE(w->widget->height(), 40);
    }

    void widgetTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        const char* rows[][2] = {
            {"centralwidget", "QWidget"},
            {"label_icon", "QLabel"},
            {"pushButton_min", "QPushButton"},
            {"pushButton_max", "QPushButton"},
            {"lineEdit1", "QLineEdit"},
            {"pushButton_sceach", "QPushButton"},
            {"frame", "QFrame"},
            {"pushButton_pan1", "QPushButton"},
            {"pushButton_pan2", "QPushButton"},
            {"pushButton_pan3", "QPushButton"},
            {"pushButton_pan4", "QPushButton"},
            {"stackedWidget", "QStackedWidget"},
            {"widget", "QWidget"},
            {"page_1", "QWidget"},
            {"page_2", "QWidget"},
            {"page_3", "QWidget"},
            {"page_4", "QWidget"},
            {"page_5", "QWidget"},
            {"scrollArea", "QScrollArea"},
            {"scrollArea_2", "QScrollArea"},
            {"scrollArea_3", "QScrollArea"},
            {"scrollArea_4", "QScrollArea"},
            {"scrollArea_5", "QScrollArea"},
            {"scrollAreaWidgetContents", "QWidget"},
            {"scrollAreaWidgetContents_5", "QWidget"},
            {"pushButton_1", "QPushButton"},
            {"pushButton_2", "QPushButton"},
            {"bottomButton1", "MyButton"},
            {"bottomButton6", "MyButton"},
        };
        // The widget name doubles as the row's tag, so a failure names the widget and one row can
        // be run alone.
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
    }
    void widgetTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        WindowFixture f;
        MyWindow* w = f.start();
        // findChildren rather than findChild: a name used twice fails as surely as a missing one,
        // and first() is reached with exactly one entry in the list.
        const QList<QWidget*> found = w->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        // Compares the object's own class, not what it inherits from: a bottom button that became
        // a plain QPushButton would fail.
        QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
    }

    void layoutsAndPolicies()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QCOMPARE(w->verticalLayout->spacing(), 0);
        QCOMPARE(w->verticalLayout->contentsMargins(), QMargins(1, 1, 1, 1));
        QCOMPARE(w->horizontalLayout_2->contentsMargins(), QMargins(20, 20, 20, 20));
        QCOMPARE(w->verticalLayout_5->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(w->pushButton_pan2->sizePolicy().horizontalPolicy(),
                 QSizePolicy::MinimumExpanding);
        QCOMPARE(w->pushButton_pan1->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(w->pushButton_sceach->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w->scrollAreaWidgetContents->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(w->scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The fifth page differs from the first on purpose of this check: its horizontal bar may
        // appear, while the first page's stays off.
        QCOMPARE(w->scrollArea_5->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(w->scrollArea_5->widgetResizable());
        QCOMPARE(w->stackedWidget->count(), 5);
        QCOMPARE(w->stackedWidget->lineWidth(), 0);
        QCOMPARE(w->horizontalLayout_4->count(), 8);
    }

    void styleSheetRulesInOrder()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        // Order is part of the contract, because among rules of equal weight the later one wins. A
        // checked tab under the pointer matches both :hover (_02) and :checked (_03) and shows _03
        // since that rule comes later; likewise :pressed must follow :hover for the minimise and
        // close buttons.
        const QStringList expected{
            QStringLiteral("#label_icon{background-image: url(:/skn/images/desk.png);}"),
            QStringLiteral("#centralwidget{background-color: qlineargradient(spread:pad, x1:0.494, "
                           "y1:0.00568182, x2:0.523, y2:1, stop:0 rgba(63, 200, 232, 255), stop:1 "
                           "rgba(114, 204, 233, 255));}"),
            QStringLiteral("QPushButton{border-style: hidden;}"),
            QStringLiteral("#frame{border-style: hidden;background-color: rgb(236, 249, 253);}"),
            QStringLiteral("#pushButton_sceach{background-image: url(:/skn/images/搜索.png);"
                           "background-repeat:no-repeat;background-position:center;}"),
            QStringLiteral(
                "#pushButton_sceach:hover{background-image: url(:/skn/images/搜索1.png);}"),
            QStringLiteral(
                "#pushButton_sceach:pressed{background-image: url(:/skn/images/搜索.png);}"),
            QStringLiteral("#pushButton_max{background-image: url(:/skn/images/关闭_01.png);"
                           "background-repeat:no-repeat;background-position:center;}"),
            QStringLiteral("#pushButton_min{background-image: url(:/skn/images/最小化1.png);"
                           "background-repeat:no-repeat;background-position:center;}"),
            QStringLiteral("#pushButton_min:hover, #pushButton_max:hover{background-color: "
                           "rgba(255, 255, 255,0.2);}"),
            QStringLiteral("#pushButton_min:pressed, #pushButton_max:pressed{background-color: "
                           "rgba(255, 255, 255,0.5);}"),
            QStringLiteral("#pushButton_pan1{border-image: url(:/skn/images/软件_01.png);}"),
            QStringLiteral("#pushButton_pan2{border-image: url(:/skn/images/工具箱_01.png);}"),
            QStringLiteral("#pushButton_pan3{border-image: url(:/skn/images/网页_01.png);}"),
            QStringLiteral("#pushButton_pan4{border-image: url(:/skn/images/文件夹_01.png);}"),
            QStringLiteral("#pushButton_pan1:hover{border-image: url(:/skn/images/软件_02.png);}"),
            QStringLiteral(
                "#pushButton_pan2:hover{border-image: url(:/skn/images/工具箱_02.png);}"),
            QStringLiteral("#pushButton_pan3:hover{border-image: url(:/skn/images/网页_02.png);}"),
            QStringLiteral(
                "#pushButton_pan4:hover{border-image: url(:/skn/images/文件夹_02.png);}"),
            QStringLiteral(
                "#pushButton_pan1:checked{border-image: url(:/skn/images/软件_03.png);}"),
            QStringLiteral(
                "#pushButton_pan2:checked{border-image: url(:/skn/images/工具箱_03.png);}"),
            QStringLiteral(
                "#pushButton_pan3:checked{border-image: url(:/skn/images/网页_03.png);}"),
            QStringLiteral(
                "#pushButton_pan4:checked{border-image: url(:/skn/images/文件夹_03.png);}"),
            QStringLiteral(
                "QScrollArea{border-style: hidden;background-color: rgb(255, 255, 255);}"),
            QStringLiteral("#pushButton_1{background-image: url(:/skn/images/菜单_01.png);"
                           "background-repeat:no-repeat;background-position:center;}"),
            QStringLiteral("#pushButton_2{background-image: url(:/skn/images/设置_01.png);"
                           "background-repeat:no-repeat;background-position:center;}"),
            QStringLiteral("#widget QPushButton:hover{background-color: rgba(255, 255, 255,0.2);"
                           "border:1px solid rgb(141, 133, 152);}"),
            QStringLiteral("#widget QPushButton:pressed{background-color: rgba(255, 255, 255,0);"
                           "border:0px;}"),
        };
        // Each rule must stay on one line of the sheet. Empty parts are kept by split(), so a
        // blank line or a newline at the end would add an entry and fail.
        QCOMPARE(w->styleSheet().split(QLatin1Char('\n')), expected);
    }

    // Every picture that a style sheet or the code names, at its stated size.
    void builtInImages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // The table is not derived from the style sheet: a picture newly named there needs a row
        // here to be checked. The 网页 pictures are 23 high, unlike the other tabs' 24.
        const struct
        {
            const char* name;
            int w, h;
        } images[] = {
            {"logo.png", 48, 48},      {"desk.png", 134, 34},     {"最小化1.png", 20, 20},
            {"关闭_01.png", 20, 20},   {"搜索.png", 16, 16},      {"搜索1.png", 20, 20},
            {"软件_01.png", 24, 24},   {"软件_02.png", 24, 24},   {"软件_03.png", 24, 24},
            {"工具箱_01.png", 24, 24}, {"工具箱_02.png", 24, 24}, {"工具箱_03.png", 24, 24},
            {"网页_01.png", 24, 23},   {"网页_02.png", 24, 23},   {"网页_03.png", 24, 23},
            {"文件夹_01.png", 24, 24}, {"文件夹_02.png", 24, 24}, {"文件夹_03.png", 24, 24},
            {"菜单_01.png", 24, 24},   {"设置_01.png", 24, 24},   {"add.png", 16, 16},
            {"delete.png", 16, 16},    {"Modify.png", 16, 16},    {"delete_1.png", 26, 26},
            {"赞助开发.png", 16, 16},  {"ie_1.png", 48, 48},      {"文件夹.png", 48, 48},
            {"展开标识_01.png", 9, 9}, {"展开标识_02.png", 9, 9}, {"support.png", 150, 150},
        };
        // The names are UTF-8 and partly Chinese, so fromUtf8 is needed for the path to match;
        // fromLatin1, enough for the ASCII names in widgetTable_data, would turn each byte into a
        // character.
        for (const auto& i : images)
            QTest::newRow(i.name) << QStringLiteral(":/skn/images/") + QString::fromUtf8(i.name)
                                  << QSize(i.w, i.h);
    }
    void builtInImages()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        // Checked before the size so that a picture that is missing or cannot be decoded is
        // reported by its path.
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        // Looks at the pixel format: a picture without a single transparent pixel passes if its
        // format carries alpha.
        QVERIFY(image.hasAlphaChannel());
    }

    void tabStatesDiffer()
    {
        for (const char* tab : {"软件", "工具箱", "网页", "文件夹"}) {
            const QString base = QStringLiteral(":/skn/images/") + QString::fromUtf8(tab);
            const QImage a(base + QStringLiteral("_01.png")), b(base + QStringLiteral("_02.png")),
                c(base + QStringLiteral("_03.png"));
            // All three pairs are compared, since _01 and _03 could be equal while both differ
            // from _02. One missing picture would be null and still count as different;
            // builtInImages catches that case.
            QVERIFY(a != b && b != c && a != c);
        }
    }
};

// Supplies main() with the application object that widgets need. The .moc include follows because
// the Q_OBJECT class is defined in a .cpp, and its meta-object code has to be compiled where the
// class is visible.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
