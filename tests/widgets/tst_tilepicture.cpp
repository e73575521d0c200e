// Tests myQLabel::paintEvent (widgets/myqlabel.cpp): the picture where a background image lands.
// A tile paints its picture itself; it must land on exactly the pixels where the pane's tile
// rule would draw it as a background image, with and without the hover border; on a denser
// screen (ctest runs this at scale 2 too) from the same "@2x" companion as the rule's.
#include "panehelpers.h"

#include <QImage>
#include <QLabel>
#include <QTest>

class TestTilePicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintedLikeABackgroundImage_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hover");
        const QString folder = folderIcon();
        const QString web = QStringLiteral(":/skn/images/ie_1.png");
        QTest::newRow("folder picture, short name") << folder << QStringLiteral("文档") << false;
        QTest::newRow("folder picture under the pointer")
            << folder << QStringLiteral("文档") << true;
        QTest::newRow("web picture, elided name")
            << web << QStringLiteral("a rather long page title") << false;
        QTest::newRow("web picture under the pointer, elided name")
            << web << QStringLiteral("a rather long page title") << true;
        QTest::newRow("no name") << folder << QString() << false;
        QTest::newRow("a picture that does not load")
            << QStringLiteral("./nothing.png") << QStringLiteral("x") << false;
    }
    void paintedLikeABackgroundImage()
    {
        QFETCH(QString, icon);
        QFETCH(QString, name);
        QFETCH(bool, hover);
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        line_next* pane = need::arr_other.value(0);
        w->stackedWidget->setCurrentIndex(1);

        pane->newico(Item{1, name, -2, icon, 2, QStringLiteral("/tmp")});
        myQLabel* tile = pane->tiles().value(0);
        QVERIFY(tile);

        // The same tile as the pane's style sheet alone would draw it.
        auto* reference = new QLabel;
        reference->setStyleSheet(QStringLiteral("background-image: url('%1')").arg(icon));
        reference->setScaledContents(true);
        reference->setFixedSize(72, 72);
        reference->setTextFormat(Qt::PlainText);
        reference->setText(tile->text());
        reference->setAlignment(Qt::AlignBottom | Qt::AlignCenter);
        reference->setMargin(0);
        pane->gridLayout->addWidget(reference, 0, 1);
        QTRY_VERIFY(reference->isVisible() && tile->isVisible());
        tile->setAttribute(Qt::WA_UnderMouse, hover);
        reference->setAttribute(Qt::WA_UnderMouse, hover);

        const QImage painted = tile->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = reference->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(painted.size(), (QSizeF(72, 72) * tile->devicePixelRatioF()).toSize());
        QCOMPARE(painted, expected);
    }
};

QTEST_MAIN(TestTilePicture)
#include "tst_tilepicture.moc"
