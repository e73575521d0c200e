// The main window and its child windows on a denser screen. ctest runs this file at the scale
// factors 1, 1.5 and 2 (QT_SCALE_FACTOR): laid out in the same 300 × 500 logical pixels, every
// text still whole, and the built-in pictures drawn from their "@2x" companions, so that their
// edges are as sharp in device pixels as at scale 1.
#include "windowfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

qreal scale()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s).toDouble();
}

// Edges along a row of grey levels, each the distance between where it passes 10 % and 90 % of
// its rise or fall (interpolated), in the row's own pixels. An edge is a run of steps of one
// sign, from a flat stretch to a flat stretch, that changes the level by at least `least`.
QList<qreal> edgeWidths(const QList<int>& row, int least = 40)
{
    QList<qreal> widths;
    const qsizetype n = row.size();
    qsizetype i = 0;
    while (i + 1 < n) {
        const int step = row[i + 1] - row[i];
        if (std::abs(step) < 3) {
            ++i;
            continue;
        }
        const int sign = step > 0 ? 1 : -1;
        qsizetype end = i + 1;
        while (end + 1 < n && (row[end + 1] - row[end]) * sign >= 3)
            ++end;
        const int from = row[i];
        const int to = row[end];
        if (std::abs(to - from) >= least) {
            auto crossing = [&](qreal fraction) {
                const qreal level = from + (to - from) * fraction;
                for (qsizetype k = i; k < end; ++k) {
                    if ((row[k + 1] - level) * sign >= 0)
                        return k + (level - row[k]) / qreal(row[k + 1] - row[k]);
                }
                return qreal(end);
            };
            widths.append(crossing(0.9) - crossing(0.1));
        }
        i = end;
    }
    return widths;
}

QList<int> greyRow(const QImage& image, int y, int from, int to)
{
    QList<int> row;
    for (int x = from; x < to; ++x)
        row.append(qGray(image.pixel(x, y)));
    return row;
}

QString textOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->text().isEmpty())
        return edit->placeholderText();
    return {};
}

// The texts a user reads in `top`: labels, buttons and line edits' placeholders that are shown
// and say something.
QList<QWidget*> widgetsWithText(QWidget* top)
{
    QList<QWidget*> found;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isVisibleTo(top) && !textOf(w).isEmpty())
            found.append(w);
    }
    return found;
}

// The width a text takes in `w`'s font, as the label lays it out (markup included).
int widthNeeded(QWidget* w, const QString& text)
{
    auto* label = qobject_cast<QLabel*>(w);
    const bool rich = label && (label->textFormat() == Qt::RichText ||
                                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)));
    if (!rich)
        return w->fontMetrics().horizontalAdvance(text);
    QTextDocument document;
    document.setDefaultFont(w->font());
    document.setDocumentMargin(0);
    document.setHtml(text);
    return int(std::ceil(document.idealWidth()));
}

// Whether `w` shows its text whole; the message says what it needs and has when not.
QString cutOff(QWidget* w)
{
    const QString text = textOf(w);
    int needed = widthNeeded(w, text);
    int room = w->contentsRect().width();
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
        // The indicator and its spacing come before the text.
        needed = w->sizeHint().width();
        room = w->width();
    } else if (qobject_cast<QAbstractButton*>(w)) {
        room = w->width();
    } else if (qobject_cast<QLineEdit*>(w)) {
        room -= 4; // the edit's own margins around its text
    }
    if (needed <= room)
        return {};
    return u"%1 (%2) \"%3\" needs %4 px, has %5"_s
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), text)
        .arg(needed)
        .arg(room);
}

} // namespace

class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(qFuzzyCompare(qApp->devicePixelRatio(), scale()),
                 qPrintable(u"device pixel ratio %1"_s.arg(qApp->devicePixelRatio())));
    }

    void windowKeepsItsLogicalSize()
    {
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        QCOMPARE(w->size(), QSize(300, 500));
        const QPixmap shot = w->grab();
        QCOMPARE(shot.size(), QSize(qRound(300 * scale()), qRound(500 * scale())));
    }

    void noTextIsCutOff_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("main window, every category open") << 0;
        QTest::newRow("settings") << 1;
        QTest::newRow("about") << 2;
        QTest::newRow("name entry") << 3;
    }
    void noTextIsCutOff()
    {
        QFETCH(int, window);
        WindowFixture f;
        const QString folder = folderIcon();
        for (int i = 1; i <= 4; ++i)
            f.db().InsertTableLineNext(u"项目资料汇总 %1"_s.arg(i), 4, folder, 2, u"/tmp"_s);
        MyWindow* w = f.startShown();
        QVERIFY(w);
        QWidget* top = w;
        if (window == 0) {
            for (line* header : std::as_const(need::arr_line))
                if (!header->pushButton_down->isChecked())
                    header->pushButton_down->click();
        } else if (window == 1) {
            w->setcheck();
            top = w->fset;
        } else if (window == 2) {
            w->fabout->show();
            top = w->fabout;
        } else {
            w->show_child(1, u"新增栏目->栏目名称？"_s, u"输入栏目名称"_s);
            top = w->child_window;
        }
        QVERIFY(QTest::qWaitForWindowExposed(top));
        const QList<QWidget*> texts = widgetsWithText(top);
        QVERIFY(!texts.isEmpty());
        for (QWidget* each : texts) {
            // Tiles cut long names with an ellipsis on purpose, and show them whole as tooltips;
            // wrapped labels take more lines instead.
            if (qobject_cast<myQLabel*>(each) && textOf(each).endsWith(u'…'))
                continue;
            if (auto* label = qobject_cast<QLabel*>(each); label && label->wordWrap())
                continue;
            const QString message = cutOff(each);
            QVERIFY2(message.isEmpty(), qPrintable(message));
        }
    }

    // Each built-in picture of the window, as its style sheet rule draws it: in device pixels
    // its edges are on average no wider than those of the 1x picture at scale 1, within a
    // pixel. A 1x picture scaled up to twice its size widens them by 1.4 to 2 pixels.
    void builtInPicturesStaySharp_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("picture");
        QTest::newRow("banner (background image)") << u"label_icon"_s << u"desk.png"_s;
        QTest::newRow("minimise (centred background)") << u"pushButton_min"_s << u"最小化1.png"_s;
        QTest::newRow("close (centred background)") << u"pushButton_max"_s << u"关闭_01.png"_s;
        QTest::newRow("search (centred background)") << u"pushButton_sceach"_s << u"搜索.png"_s;
        QTest::newRow("toolbox tab (border image)") << u"pushButton_pan2"_s << u"工具箱_01.png"_s;
        QTest::newRow("web tab (border image)") << u"pushButton_pan3"_s << u"网页_01.png"_s;
        QTest::newRow("main menu (centred background)") << u"pushButton_1"_s << u"菜单_01.png"_s;
        QTest::newRow("settings (centred background)") << u"pushButton_2"_s << u"设置_01.png"_s;
        QTest::newRow("category arrow (centred background)")
            << u"pushButton_down"_s << u"展开标识_01.png"_s;
    }
    void builtInPicturesStaySharp()
    {
        QFETCH(QString, widget);
        QFETCH(QString, picture);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        // Over a flat mid grey rather than the title bar's gradient, whose light end leaves the
        // white glyphs little to stand out from; the black magnifier stands out as well. The
        // pictures' own rules stay the window's.
        w->centralWidget()->setStyleSheet(u"#centralwidget{background: rgb(128, 128, 128);}"_s);
        QWidget* shown = w->findChild<QWidget*>(widget);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());

        QVERIFY(!shown->hasFocus());
        const QImage window = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect box(shown->mapTo(w, QPoint(0, 0)), shown->size());
        const QImage onScreen = window.copy(
            QRectF(QPointF(box.topLeft()) * scale(), QSizeF(box.size()) * scale()).toAlignedRect());
        // The 1x picture over the same ground, as scale 1 shows its pixels.
        const QImage file(u":/skn/images/"_s + picture);
        QVERIFY(!file.isNull());
        QImage atOne(file.size(), QImage::Format_RGB32);
        atOne.fill(onScreen.pixel(0, 0));
        QPainter(&atOne).drawImage(0, 0, file);

        const auto mean = [](const QImage& image) {
            qreal sum = 0;
            int edges = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (qreal each : edgeWidths(greyRow(image, y, 0, image.width()))) {
                    sum += each;
                    ++edges;
                }
            }
            return std::pair(edges, edges ? sum / edges : 0.0);
        };
        const auto [sharpEdges, sharp] = mean(atOne);
        const auto [shownEdges, seen] = mean(onScreen);
        QVERIFY2(sharpEdges > 0 && shownEdges > 0,
                 qPrintable(u"%1 and %2 edges"_s.arg(sharpEdges).arg(shownEdges)));
        QVERIFY2(
            seen <= sharp + 1,
            qPrintable(
                u"edges %1 device pixels wide on average, %2 at scale 1"_s.arg(seen).arg(sharp)));
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
