// Tests forms/form.ui as built by app/mywindow.cpp: what the main window shows at the spots that
// matter (in every state of its buttons), where its parts sit in the 300 × 500 window, its object
// tree, and the built-in images (resources/skn/images/) it shows.
#include "windowfixture.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The design's colours.
const QColor groundTop(63, 200, 232);     // the window's gradient at its top edge...
const QColor groundBottom(114, 204, 233); // ...and at its bottom edge
const QColor tabRowGround(236, 249, 253);
const QColor pageWhite(255, 255, 255);
const QColor glyphWhite(255, 255, 255); // banner, title bar glyphs, bottom bar glyphs
const QColor magnifierBlack(0, 0, 0);
const QColor tabNormal(0x7d, 0xa6, 0xbe);
const QColor tabUnderPointer(0x58, 0x8a, 0xa8);
const QColor tabChecked(0x7e, 0xcf, 0xfe);
const QColor barButtonBorder(141, 133, 152); // a bottom bar button under the pointer

// The window's ground at pixel `p`: the central widget, which covers the window, is a linear
// gradient from (0.494, 0.00568) to (0.523, 1) of its box, from groundTop to groundBottom.
QColor groundAt(QPoint p, QSize window)
{
    const QPointF start(0.494 * window.width(), 0.00568182 * window.height());
    const QPointF end(0.523 * window.width(), 1.0 * window.height());
    const QPointF d = end - start;
    const QPointF at = QPointF(p) + QPointF(0.5, 0.5) - start;
    const qreal t =
        std::clamp((at.x() * d.x() + at.y() * d.y()) / (d.x() * d.x() + d.y() * d.y()), 0.0, 1.0);
    const auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return QColor(mix(groundTop.red(), groundBottom.red()),
                  mix(groundTop.green(), groundBottom.green()),
                  mix(groundTop.blue(), groundBottom.blue()));
}

// What a spot shows: a colour of the design, or (colour invalid) the window's ground where
// nothing is drawn over it, under a white veil of opacity `veil`. `tolerance` (per channel)
// allows for rounding where colours are blended.
struct Look
{
    QColor colour;
    qreal veil = 0;
    int tolerance = 0;
};
Look solid(const QColor& colour, int tolerance = 0)
{
    return {colour, 0, tolerance};
}
Look ground(qreal veil = 0)
{
    return {QColor(), veil, 2};
}
// A colour inside one of the built-in pictures: a picture may be stretched (the tabs' from 24 to
// 25 pixels) and smoothed on its way to the screen, which moves a colour by a step or two. The
// colours that the pictures' states tell apart differ by more than 30 in a channel.
Look drawn(const QColor& colour)
{
    return solid(colour, 3);
}

// Where a spot is: `offset` from the top-left or from the bottom-right pixel of a widget (the
// window itself is "MainWindow"), or from the top-left of a picture of size `picture` centred in
// it, as "background-position: center" places a background image.
enum class From
{
    TopLeft,
    BottomRight,
    CentredPicture
};
struct Spot
{
    QString widget;
    From from = From::TopLeft;
    QPoint offset;
    QSize picture;
};
Spot at(const char* widget, int x, int y)
{
    return {QString::fromLatin1(widget), From::TopLeft, {x, y}, {}};
}
Spot fromEnd(const char* widget, int x, int y)
{
    return {QString::fromLatin1(widget), From::BottomRight, {x, y}, {}};
}
Spot inPicture(const char* widget, QSize picture, int x, int y)
{
    return {QString::fromLatin1(widget), From::CentredPicture, {x, y}, picture};
}

QWidget* part(MyWindow* w, const QString& name)
{
    return name == w->objectName() ? w : w->findChild<QWidget*>(name);
}

// The window as it is painted now; what is behind a translucent window is not part of it.
QImage shot(MyWindow* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Empty when `spot` shows `look` in `image`, a shot of window `w`; else what it shows instead.
QString mismatch(MyWindow* w, const QImage& image, const Spot& spot, const Look& look)
{
    const QWidget* widget = part(w, spot.widget);
    if (!widget)
        return u"no widget "_s + spot.widget;
    QPoint p = spot.offset;
    if (spot.from == From::BottomRight)
        p += QPoint(widget->width() - 1, widget->height() - 1);
    else if (spot.from == From::CentredPicture)
        p += QPoint((widget->width() - spot.picture.width()) / 2,
                    (widget->height() - spot.picture.height()) / 2);
    p = widget->mapTo(w, p);
    const qreal dpr = image.devicePixelRatio();
    const QPoint px(qFloor(p.x() * dpr), qFloor(p.y() * dpr));
    if (!image.rect().contains(px))
        return QStringLiteral("(%1, %2) lies outside the window").arg(p.x()).arg(p.y());
    QColor expected = look.colour;
    if (!expected.isValid()) {
        const QColor g = groundAt(p, w->size());
        const auto veiled = [&](int c) { return qRound(c + (255 - c) * look.veil); };
        expected = QColor(veiled(g.red()), veiled(g.green()), veiled(g.blue()));
    }
    const QColor actual = image.pixelColor(px);
    const bool near = actual.alpha() == 255 &&
                      std::abs(actual.red() - expected.red()) <= look.tolerance &&
                      std::abs(actual.green() - expected.green()) <= look.tolerance &&
                      std::abs(actual.blue() - expected.blue()) <= look.tolerance;
    if (near)
        return {};
    return QStringLiteral("%1 at (%2, %3) shows %4 alpha %5, expected %6")
        .arg(spot.widget)
        .arg(p.x())
        .arg(p.y())
        .arg(actual.name(), QString::number(actual.alpha()), expected.name());
}

// Where tab `n`'s glyph is solid: the screen's stand, a square of the grid, the left stroke of
// the e, the middle of the sheet.
Spot tabGlyph(int n)
{
    const QPoint solidAt[4] = {{12, 18}, {6, 6}, {6, 12}, {12, 14}};
    return {u"pushButton_pan%1"_s.arg(n), From::TopLeft, solidAt[n - 1], {}};
}

QPushButton* tab(MyWindow* w, int n)
{
    QPushButton* const tabs[] = {w->pushButton_pan1, w->pushButton_pan2, w->pushButton_pan3,
                                 w->pushButton_pan4};
    return tabs[n - 1];
}

// The style sheet's look under the pointer follows the pointer as Qt tracks it, not the
// widget's under-mouse flag alone: the pointer really moves there, from the empty part of the
// title bar, where no case leaves it, so that it enters the widget anew.
bool pointAt(QWidget* widget)
{
    QTest::mouseMove(widget->window(), QPoint(190, 17));
    QTest::mouseMove(widget, widget->rect().center());
    return widget->underMouse();
}

// A pixel boundary of a part, in window coordinates: Right and Bottom are one past the last
// pixel, so that parts that touch share a boundary. MiddleY is the centre, rounded down.
enum class Edge
{
    Left,
    Top,
    Right,
    Bottom,
    Width,
    Height,
    MiddleY
};

// The rectangle of a widget or a layout (the title bar and the search row are layouts) in window
// coordinates.
std::optional<QRect> partRect(MyWindow* w, const QString& name)
{
    if (const QWidget* widget = part(w, name))
        return QRect(widget->mapTo(w, QPoint(0, 0)), widget->size());
    if (const QLayout* layout = w->findChild<QLayout*>(name))
        return layout->geometry().translated(layout->parentWidget()->mapTo(w, QPoint(0, 0)));
    return std::nullopt;
}

int edgeOf(const QRect& r, Edge edge)
{
    switch (edge) {
    case Edge::Left:
        return r.x();
    case Edge::Top:
        return r.y();
    case Edge::Right:
        return r.x() + r.width();
    case Edge::Bottom:
        return r.y() + r.height();
    case Edge::Width:
        return r.width();
    case Edge::Height:
        return r.height();
    case Edge::MiddleY:
        return r.y() + r.height() / 2;
    }
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Look)
Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(Edge)

static void addSpotColumns()
{
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<Look>("look");
}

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

    // The window just shown: page 1 with its four seeded (empty) categories, tab 1 checked,
    // nothing under the pointer. The spots avoid text, whose glyphs depend on the fonts.
    void restingWindowShows_data()
    {
        addSpotColumns();
        const QSize title(20, 20), barPicture(24, 24);
        QTest::newRow("window's top-left corner: the ground, top of the gradient")
            << at("MainWindow", 0, 0) << ground();
        QTest::newRow("window's bottom-right corner: the ground, bottom of the gradient")
            << fromEnd("MainWindow", 0, 0) << ground();
        QTest::newRow("1-pixel margin left of the page: the ground")
            << at("MainWindow", 0, 300) << ground();
        QTest::newRow("1-pixel margin right of the page: the ground")
            << at("MainWindow", 299, 300) << ground();
        QTest::newRow("title bar between banner and buttons: the ground")
            << at("MainWindow", 190, 17) << ground();
        QTest::newRow("banner: the white cup, lightly shaded")
            << at("label_icon", 14, 15) << solid(glyphWhite, 16);
        QTest::newRow("banner: the white O of the name")
            << at("label_icon", 43, 14) << drawn(glyphWhite);
        QTest::newRow("banner: the ground through its transparent corner")
            << fromEnd("label_icon", 0, 0) << ground();
        QTest::newRow("banner: the ground through its transparent top")
            << at("label_icon", 110, 1) << ground();
        QTest::newRow("minimise button: the white bar")
            << inPicture("pushButton_min", title, 6, 10) << drawn(glyphWhite);
        QTest::newRow("minimise button: no background of its own")
            << at("pushButton_min", 2, 2) << ground();
        QTest::newRow("close button: an arm of the white X")
            << inPicture("pushButton_max", title, 7, 7) << drawn(glyphWhite);
        QTest::newRow("close button: no background of its own")
            << fromEnd("pushButton_max", -2, -2) << ground();
        QTest::newRow("search row: the ground left of the search box")
            << at("lineEdit1", -10, 10) << ground();
        QTest::newRow("search row: the ground above the search box")
            << at("lineEdit1", 100, -10) << ground();
        QTest::newRow("search row: the ground below the search box")
            << fromEnd("lineEdit1", -100, 10) << ground();
        QTest::newRow("search box: its own field, right of the placeholder")
            << fromEnd("lineEdit1", -15, -6)
            << solid(QApplication::palette("QLineEdit").color(QPalette::Base));
        QTest::newRow("search button: the small black magnifier")
            << inPicture("pushButton_sceach", {16, 16}, 2, 6) << drawn(magnifierBlack);
        QTest::newRow("search button: no background of its own")
            << at("pushButton_sceach", 1, 1) << ground();
        QTest::newRow("tab row: no frame line at its top-left corner")
            << at("frame", 0, 0) << solid(tabRowGround);
        QTest::newRow("tab row: light ground left of tab 1")
            << at("pushButton_pan1", -10, 12) << solid(tabRowGround);
        QTest::newRow("tab row: light ground between tabs 2 and 3")
            << fromEnd("pushButton_pan2", 10, -12) << solid(tabRowGround);
        QTest::newRow("tab row: light ground below the tabs")
            << fromEnd("pushButton_pan4", -12, 4) << solid(tabRowGround);
        QTest::newRow("tab row: light ground at its right end")
            << fromEnd("frame", 0, 0) << solid(tabRowGround);
        QTest::newRow("tab 1: checked at start") << tabGlyph(1) << drawn(tabChecked);
        QTest::newRow("tab 2: normal at start") << tabGlyph(2) << drawn(tabNormal);
        QTest::newRow("tab 3: normal at start") << tabGlyph(3) << drawn(tabNormal);
        QTest::newRow("tab 4: normal at start") << tabGlyph(4) << drawn(tabNormal);
        QTest::newRow("page 1: white below its header rows")
            << fromEnd("stackedWidget", -150, -10) << solid(pageWhite);
        QTest::newRow("page 1: white to its left edge, no border")
            << fromEnd("stackedWidget", -297, 0) << solid(pageWhite);
        QTest::newRow("page 1: white to its right edge, no border")
            << fromEnd("stackedWidget", 0, 0) << solid(pageWhite);
        QTest::newRow("bottom bar: the ground above its buttons")
            << at("widget", 150, 1) << ground();
        QTest::newRow("bottom bar: the ground between menu button and slot 1")
            << at("bottomButton1", -3, 16) << ground();
        QTest::newRow("menu button: the white bars")
            << inPicture("pushButton_1", barPicture, 10, 8) << drawn(glyphWhite);
        QTest::newRow("menu button: no border, no background")
            << at("pushButton_1", 0, 16) << ground();
        QTest::newRow("settings button: the white gear")
            << inPicture("pushButton_2", barPicture, 7, 6) << drawn(glyphWhite);
        QTest::newRow("empty slot: nothing but the ground")
            << at("bottomButton3", 16, 16) << ground();
        QTest::newRow("empty slot: no border") << at("bottomButton3", 0, 16) << ground();
    }
    void restingWindowShows()
    {
        QFETCH(Spot, spot);
        QFETCH(Look, look);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        const QString wrong = mismatch(w, shot(w), spot, look);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The window is frameless and slightly translucent as a whole: it paints every one of its
    // pixels opaque and the window system lets 3 % of what is behind it through. A hole in its
    // painting would show the desktop at full strength.
    void framelessTranslucentAndPaintedEdgeToEdge()
    {
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));
        // Qt keeps the opacity in 8 bits: 0.97 comes back as 247 / 255.
        QVERIFY2(qAbs(w->windowOpacity() - 0.97) < 0.005,
                 qPrintable(QString::number(w->windowOpacity())));
        const QImage image = shot(w);
        QString holes;
        for (int y = 0; y < image.height() && holes.isEmpty(); ++y) {
            for (int x = 0; x < image.width() && holes.isEmpty(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 255)
                    holes = QStringLiteral("(%1, %2) is not opaque").arg(x).arg(y);
            }
        }
        QVERIFY2(holes.isEmpty(), qPrintable(holes));
    }

    // Each tab in each of its states. A checked tab keeps its checked look under the pointer.
    void tabLooks_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("underPointer");
        QTest::addColumn<QColor>("expected");
        for (int n = 1; n <= 4; ++n) {
            const QByteArray name = "tab " + QByteArray::number(n);
            QTest::newRow(name + " normal") << n << false << false << tabNormal;
            QTest::newRow(name + " under the pointer") << n << false << true << tabUnderPointer;
            QTest::newRow(name + " checked") << n << true << false << tabChecked;
            QTest::newRow(name + " checked, under the pointer") << n << true << true << tabChecked;
        }
    }
    void tabLooks()
    {
        QFETCH(int, n);
        QFETCH(bool, checked);
        QFETCH(bool, underPointer);
        QFETCH(QColor, expected);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        tab(w, n)->setChecked(checked);
        if (underPointer)
            QVERIFY(pointAt(tab(w, n)));
        const QString wrong = mismatch(w, shot(w), tabGlyph(n), drawn(expected));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // After a click, the clicked tab looks checked and the other three normal; after a search
    // all four look normal.
    void aClickLeavesOneTabLookingChecked_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::newRow("tab 1 clicked again") << 1;
        QTest::newRow("tab 2 clicked") << 2;
        QTest::newRow("tab 3 clicked") << 3;
        QTest::newRow("tab 4 clicked") << 4;
        QTest::newRow("search button clicked") << 0;
    }
    void aClickLeavesOneTabLookingChecked()
    {
        QFETCH(int, clicked);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        QTest::mouseClick(clicked ? tab(w, clicked) : w->pushButton_sceach, Qt::LeftButton);
        const QImage image = shot(w);
        for (int n = 1; n <= 4; ++n) {
            const QString wrong =
                mismatch(w, image, tabGlyph(n), drawn(n == clicked ? tabChecked : tabNormal));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // The title bar's, the search row's and the bottom bar's buttons under the pointer, and
    // pressed there: the pressed look wins over the look under the pointer.
    void buttonLooks_data()
    {
        QTest::addColumn<bool>("pressed");
        addSpotColumns();
        const QSize title(20, 20), bar(24, 24);
        const struct
        {
            const char* name;
            const char* button;
        } titleButtons[] = {{"minimise button", "pushButton_min"},
                            {"close button", "pushButton_max"}},
          barButtons[] = {{"menu button", "pushButton_1"},
                          {"empty slot 3", "bottomButton3"},
                          {"settings button", "pushButton_2"}};
        for (const auto& b : titleButtons) {
            const QByteArray name = b.name;
            QTest::newRow(name + " under the pointer: a 20 % white veil")
                << false << at(b.button, 2, 2) << ground(0.2);
            QTest::newRow(name + " pressed: a 50 % white veil")
                << true << at(b.button, 2, 2) << ground(0.5);
        }
        QTest::newRow("minimise button under the pointer: its white bar over the veil")
            << false << inPicture("pushButton_min", title, 6, 10) << drawn(glyphWhite);
        QTest::newRow("close button pressed: its white X over the veil")
            << true << inPicture("pushButton_max", title, 7, 7) << drawn(glyphWhite);
        QTest::newRow("search button under the pointer: the larger magnifier")
            << false << inPicture("pushButton_sceach", {20, 20}, 2, 7) << drawn(magnifierBlack);
        QTest::newRow("search button pressed: the small magnifier again")
            << true << inPicture("pushButton_sceach", {16, 16}, 2, 6) << drawn(magnifierBlack);
        for (const auto& b : barButtons) {
            const QByteArray name = b.name;
            QTest::newRow(name + " under the pointer: a grey-violet 1-pixel border, left")
                << false << at(b.button, 0, 16) << solid(barButtonBorder);
            QTest::newRow(name + " under the pointer: the border, right")
                << false << fromEnd(b.button, 0, -16) << solid(barButtonBorder);
            QTest::newRow(name + " under the pointer: a 20 % white veil inside the border")
                << false << at(b.button, 2, 2) << ground(0.2);
            QTest::newRow(name + " pressed: no border") << true << at(b.button, 0, 16) << ground();
            QTest::newRow(name + " pressed: no veil") << true << at(b.button, 2, 2) << ground();
        }
        QTest::newRow("menu button under the pointer: its white bars over the veil")
            << false << inPicture("pushButton_1", bar, 10, 8) << drawn(glyphWhite);
        QTest::newRow("settings button pressed: its white gear")
            << true << inPicture("pushButton_2", bar, 7, 6) << drawn(glyphWhite);
    }
    void buttonLooks()
    {
        QFETCH(bool, pressed);
        QFETCH(Spot, spot);
        QFETCH(Look, look);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        auto* button = qobject_cast<QPushButton*>(part(w, spot.widget));
        QVERIFY(button);
        QVERIFY(pointAt(button));
        button->setDown(pressed);
        const QString wrong = mismatch(w, shot(w), spot, look);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Every page is white from edge to edge: the fixed pages and the search page are empty with
    // a fresh database; page 1 is white below its header rows.
    void pagesAreWhite_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("emptyTop");
        QTest::newRow("page 1, categories") << 0 << false;
        QTest::newRow("page 2, fixed page 1") << 1 << true;
        QTest::newRow("page 3, fixed page 2") << 2 << true;
        QTest::newRow("page 4, fixed page 3") << 3 << true;
        QTest::newRow("page 5, search results") << 4 << true;
    }
    void pagesAreWhite()
    {
        QFETCH(int, index);
        QFETCH(bool, emptyTop);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        w->stackedWidget->setCurrentIndex(index);
        const QImage image = shot(w);
        QList<Spot> spots{fromEnd("stackedWidget", 0, 0), fromEnd("stackedWidget", -297, 0),
                          fromEnd("stackedWidget", -150, -10)};
        if (emptyTop)
            spots << at("stackedWidget", 0, 0) << at("stackedWidget", 297, 0)
                  << at("stackedWidget", 150, 150);
        for (const Spot& spot : std::as_const(spots)) {
            const QString wrong = mismatch(w, image, spot, solid(pageWhite));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // Parts whose place the design fixes whatever the fonts: the title bar and the bottom bar.
    void placedParts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("central widget: the whole window")
            << u"centralwidget"_s << QRect(0, 0, 300, 500);
        QTest::newRow("title bar: full width inside the 1-pixel margin, as tall as the banner")
            << u"horizontalLayout"_s << QRect(1, 1, 298, 34);
        QTest::newRow("banner: 134 × 34 in the top-left corner inside the margin")
            << u"label_icon"_s << QRect(1, 1, 134, 34);
        QTest::newRow("minimise button: 30 × 30, just left of close, centred in the title bar")
            << u"pushButton_min"_s << QRect(239, 3, 30, 30);
        QTest::newRow("close button: 30 × 30 at the right end of the title bar")
            << u"pushButton_max"_s << QRect(269, 3, 30, 30);
        QTest::newRow("bottom bar: full width, 40 tall, on the bottom margin")
            << u"widget"_s << QRect(1, 459, 298, 40);
        QTest::newRow("menu button: 32 × 32 at the bar's left end, centred in its height")
            << u"pushButton_1"_s << QRect(1, 463, 32, 32);
        for (int n = 1; n <= 6; ++n) {
            QTest::addRow("slot %d of 6: 32 × 32, in step between menu and settings", n)
                << QStringLiteral("bottomButton%1").arg(n) << QRect(1 + 38 * n, 463, 32, 32);
        }
        QTest::newRow("settings button: 32 × 32 at the bar's right end")
            << u"pushButton_2"_s << QRect(267, 463, 32, 32);
    }
    void placedParts()
    {
        QFETCH(QString, name);
        QFETCH(QRect, expected);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        const std::optional<QRect> actual = partRect(w, name);
        QVERIFY2(actual, qPrintable(name));
        QCOMPARE(*actual, expected);
    }

    // The search row, the tab row and the page take the height that the search box's font gives
    // them: where they sit is stated from their neighbours. `slack` allows for rounding when
    // parts are centred on each other.
    void partsMeet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Edge>("edge");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<Edge>("referenceEdge");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("slack");
        const QString window = u"MainWindow"_s;
        QTest::newRow("search box: 20 px of ground below the title bar")
            << u"lineEdit1"_s << Edge::Top << u"horizontalLayout"_s << Edge::Bottom << 20 << 0;
        QTest::newRow("search box: 20 px in from the left margin")
            << u"lineEdit1"_s << Edge::Left << window << Edge::Left << 21 << 0;
        QTest::newRow("search button: right after the search box")
            << u"pushButton_sceach"_s << Edge::Left << u"lineEdit1"_s << Edge::Right << 0 << 0;
        QTest::newRow("search button: 20 px in from the right margin")
            << u"pushButton_sceach"_s << Edge::Right << window << Edge::Right << -21 << 0;
        QTest::newRow("search button: centred on the search box's height")
            << u"pushButton_sceach"_s << Edge::MiddleY << u"lineEdit1"_s << Edge::MiddleY << 0 << 1;
        QTest::newRow("tab row: 20 px of ground below the search box")
            << u"frame"_s << Edge::Top << u"lineEdit1"_s << Edge::Bottom << 20 << 0;
        QTest::newRow("tab row: from the left margin")
            << u"frame"_s << Edge::Left << window << Edge::Left << 1 << 0;
        QTest::newRow("tab row: to the right margin")
            << u"frame"_s << Edge::Right << window << Edge::Right << -1 << 0;
        QTest::newRow("page: right below the tab row")
            << u"stackedWidget"_s << Edge::Top << u"frame"_s << Edge::Bottom << 0 << 0;
        QTest::newRow("page: down to the bottom bar")
            << u"stackedWidget"_s << Edge::Bottom << u"widget"_s << Edge::Top << 0 << 0;
        QTest::newRow("page: from the left margin")
            << u"stackedWidget"_s << Edge::Left << window << Edge::Left << 1 << 0;
        QTest::newRow("page: to the right margin")
            << u"stackedWidget"_s << Edge::Right << window << Edge::Right << -1 << 0;
        QTest::newRow("page 1's scroll area: the whole page")
            << u"scrollArea"_s << Edge::Height << u"stackedWidget"_s << Edge::Height << 0 << 0;
    }
    void partsMeet()
    {
        QFETCH(QString, name);
        QFETCH(Edge, edge);
        QFETCH(QString, reference);
        QFETCH(Edge, referenceEdge);
        QFETCH(int, offset);
        QFETCH(int, slack);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        const std::optional<QRect> a = partRect(w, name), b = partRect(w, reference);
        QVERIFY2(a && b, qPrintable(name + u' ' + reference));
        const int actual = edgeOf(*a, edge), expected = edgeOf(*b, referenceEdge) + offset;
        QVERIFY2(std::abs(actual - expected) <= slack,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(actual).arg(expected)));
    }

    // The four 25 × 25 tabs stand on one line, centred in the tab row, and spread across its
    // width: equal steps from tab to tab, and as much room before the first as after the last.
    void tabsSpreadAcrossTheRow()
    {
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        const QRect row = *partRect(w, u"frame"_s);
        QList<QRect> tabs;
        for (int n = 1; n <= 4; ++n)
            tabs.append(QRect(tab(w, n)->mapTo(w, QPoint(0, 0)), tab(w, n)->size()));
        for (const QRect& t : std::as_const(tabs)) {
            QCOMPARE(t.size(), QSize(25, 25));
            QCOMPARE(t.top(), tabs.first().top());
        }
        QVERIFY(std::abs(edgeOf(tabs.first(), Edge::MiddleY) - edgeOf(row, Edge::MiddleY)) <= 1);
        const int step = tabs.at(1).left() - tabs.at(0).left();
        QCOMPARE(tabs.at(2).left() - tabs.at(1).left(), step);
        QCOMPARE(tabs.at(3).left() - tabs.at(2).left(), step);
        // Packed together they would be 25 plus the layout's spacing apart.
        QVERIFY2(step > 2 * 25, qPrintable(QString::number(step)));
        const int before = tabs.first().left() - row.left();
        const int after = edgeOf(row, Edge::Right) - edgeOf(tabs.last(), Edge::Right);
        QVERIFY2(std::abs(before - after) <= 2,
                 qPrintable(QStringLiteral("%1, %2").arg(before).arg(after)));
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
