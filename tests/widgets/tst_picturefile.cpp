// Tests widgets/picturefile.cpp: which file a tile or a slot shows for a stored picture on a
// screen of each device pixel ratio. The fixture's pictures are plain colours, one per file, so
// that what is shown tells which file it came from.
#include "widgets/picturefile.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QRgb oneX = qRgb(0xd0, 0x20, 0x20);
const QRgb twoX = qRgb(0x20, 0xd0, 0x20);
const QRgb threeX = qRgb(0x20, 0x20, 0xd0);

bool writePicture(const QString& path, int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

QRgb colourOf(const QPixmap& pixmap)
{
    return pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2) | 0xff000000;
}

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void picksTheCompanion_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QList<int>>("companions"); // each an "@Nx" file of the right size
        QTest::addColumn<bool>("wrongSize2x");      // an "@2x" that is 48 x 48 itself
        QTest::addColumn<QRgb>("shown");
        QTest::addColumn<qreal>("shownRatio");
        // A slot's 32 x 32: at 1.5 the 1x picture's 48 pixels are just what it needs.
        QTest::addColumn<QRgb>("slotShown");

        QTest::newRow("scale 1: the 1x file")
            << 1.0 << QList<int>{2, 3} << false << oneX << 1.0 << oneX;
        QTest::newRow("scale 2: @2x") << 2.0 << QList<int>{2, 3} << false << twoX << 2.0 << twoX;
        QTest::newRow("scale 1.5: @2x, drawn smaller")
            << 1.5 << QList<int>{2} << false << twoX << 2.0 << oneX;
        QTest::newRow("scale 3: @3x")
            << 3.0 << QList<int>{2, 3} << false << threeX << 3.0 << threeX;
        QTest::newRow("scale 3, only @2x there: @2x")
            << 3.0 << QList<int>{2} << false << twoX << 2.0 << twoX;
        QTest::newRow("scale 2, no companion: the 1x file")
            << 2.0 << QList<int>{} << false << oneX << 1.0 << oneX;
        QTest::newRow("scale 2, @2x of the wrong size: another item's, not taken")
            << 2.0 << QList<int>{} << true << oneX << 1.0 << oneX;
    }
    void picksTheCompanion()
    {
        QFETCH(qreal, ratio);
        QFETCH(QList<int>, companions);
        QFETCH(bool, wrongSize2x);
        QFETCH(QRgb, shown);
        QFETCH(qreal, shownRatio);
        QFETCH(QRgb, slotShown);
        const QString path = m_dir->filePath(u"记录器 v1.2.png"_s);
        QVERIFY(writePicture(path, 48, oneX));
        for (int each : companions)
            QVERIFY(writePicture(m_dir->filePath(u"记录器 v1.2@%1x.png"_s.arg(each)), 48 * each,
                                 each == 2 ? twoX : threeX));
        if (wrongSize2x)
            QVERIFY(writePicture(m_dir->filePath(u"记录器 v1.2@2x.png"_s), 48, twoX));

        const QPixmap pixmap = picturefile::load(path, ratio);
        QCOMPARE(colourOf(pixmap), shown);
        QCOMPARE(pixmap.devicePixelRatio(), shownRatio);
        // Drawn at the 1x picture's size whichever file it came from.
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(48, 48));

        // A slot draws its icon at 32 x 32 from the file that has the pixels for it.
        const QIcon icon = picturefile::loadIcon(path, ratio);
        QCOMPARE(colourOf(icon.pixmap(QSize(32, 32), ratio)), slotShown);
    }

    void missingPicture_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("scale 1") << 1.0;
        QTest::newRow("scale 2") << 2.0;
    }
    // A picture that cannot be read leaves the tile and the slot without one, even when a
    // companion is left over.
    void missingPicture()
    {
        QFETCH(qreal, ratio);
        QVERIFY(writePicture(m_dir->filePath(u"gone@2x.png"_s), 96, twoX));
        const QString path = m_dir->filePath(u"gone.png"_s);
        QVERIFY(picturefile::load(path, ratio).isNull());
        QVERIFY(picturefile::loadIcon(path, ratio).isNull());
    }

    // The companion's name is the one Qt's own high-DPI lookup gives a file: QIcon, as the
    // window's icon and the menus load theirs, finds it too (this test runs at scale 2).
    void qtFindsTheCompanionByItsName()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        const QString path = m_dir->filePath(u"a.b c.png"_s);
        QVERIFY(writePicture(path, 48, oneX));
        QVERIFY(writePicture(m_dir->filePath(u"a.b c@2x.png"_s), 96, twoX));
        const QPixmap byQt = QIcon(path).pixmap(QSize(48, 48));
        QCOMPARE(byQt.size(), QSize(96, 96));
        QCOMPARE(colourOf(byQt), twoX);
        QCOMPARE(colourOf(picturefile::load(path, 2.0)), twoX);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
