/*
 * Checks the generator of benchmark folders by writing databases into a temporary folder and
 * reading them back through MySqlite, the storage class the launcher itself uses. A test fills a
 * bench::Shape, passes it to bench::writeDatabase and compares the stored rows, the pictures on
 * disk and the returned summary with what the shape asked for. Other tests hold the text and look
 * floors against a real first start and a real main window, so the floors cannot drift from the
 * launcher unnoticed. The tests share only m_dir, which is made anew for each run of a test, so no
 * test depends on another's files.
 */
#include "app/mywindow.h"
#include "app/need.h"
#include "app/startup.h"
#include "benchdb.h"
#include "core/ondrelerror.h"
#include "launcherlook.h"
#include "seedtitles.h"
#include "storage/mysqlite.h"
#include "widgets/line.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Everything a generated folder holds, in a form two folders can be compared by.
QByteArray fingerprint(const QString& dir)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    {
        // The inner block ends the MySqlite object before the picture files are read.
        MySqlite db(dir);
        for (const Category& c : db.SelectTableLine())
            hash.addData(QString(QString::number(c.ID) + c.name).toUtf8());
        // Adds what each of these containers lists, in the order SelectTableLineNext returns it;
        // the search below covers rows by ID instead of by container.
        for (int cid : {-1, -2, -3, -4})
            for (const Item& item : db.SelectTableLineNext(cid))
                hash.addData(QString(item.name + item.icon + item.filepath).toUtf8());
        // An empty search text matches every item, those on the fixed pages and in the slots
        // included. Hashing ID and cid with the rest makes two folders differ when the same items
        // were merely inserted in another order.
        for (const Item& item : db.SceashLineNext(QString()))
            hash.addData(QString(QString::number(item.ID) + QString::number(item.cid) + item.name +
                                 item.icon + QString::number(item.type) + item.filepath)
                             .toUtf8());
    }
    QStringList pictures;
    QDirIterator it(dir + QStringLiteral("/skn"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pictures << it.next();
    // QDirIterator promises no order, so without the sort two equal folders could give different
    // hashes. The path is then hashed relative to `dir`, because the absolute one differs between
    // any two folders.
    pictures.sort();
    for (const QString& path : std::as_const(pictures)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(QDir(dir).relativeFilePath(path).toUtf8() + f.readAll());
    }
    return hash.result();
}

// One property of a main window's look, as a value two windows can be compared by.
using LookProperty = std::function<QVariant(const QMainWindow&)>;

} // namespace

// Lets a LookProperty travel in a QVariant, which addColumn and QFETCH need. The macro has to
// stand at global scope, hence outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(LookProperty)

class TestBenchDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Only builds the path and creates nothing. Valid between init() and cleanup(), while m_dir is
    // set.
    QString folder(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    // Qt Test runs this once before all tests. The tests look up built-in pictures under
    // ":/skn/images", and MyWindow is built here without the launcher's own start.
    void initTestCase() { registerBuiltInImages(); }
    // Runs before each test and each data row, so every row can write to the folder "p" again;
    // writeDatabase refuses a folder that already has a database.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    void countsFollowTheShape_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("big");
        QTest::addColumn<int>("tagged");
        QTest::addColumn<int>("pageItems");
        // A big of 0 asks for no big category, and a pageItems of -1 leaves the page size to the
        // generator.
        QTest::newRow("items spread over the seed categories") << 120 << 4 << 0 << 0 << 5;
        QTest::newRow("one big category among many") << 600 << 30 << 200 << 50 << 8;
        QTest::newRow("every item in the big category") << 50 << 6 << 50 << 10 << 0;
        // 10 category items and 3 pages of 6 make 28 rows that can carry the tag, so 25 tagged
        // names must spill over onto the pages.
        QTest::newRow("tagged names beyond the categories' items") << 10 << 4 << 0 << 25 << 6;
        QTest::newRow("default page share") << 1000 << 20 << 0 << 0 << -1;
        QTest::newRow("more categories than names") << 40 << 40 << 0 << 0 << 1;
    }
    void countsFollowTheShape()
    {
        QFETCH(int, items);
        QFETCH(int, categories);
        QFETCH(int, big);
        QFETCH(int, tagged);
        QFETCH(int, pageItems);
        bench::Shape shape;
        shape.items = items;
        shape.categories = categories;
        shape.bigCategoryItems = big;
        shape.taggedItems = tagged;
        shape.pageItems = pageItems;
        const bench::Summary summary = bench::writeDatabase(folder(QStringLiteral("p")), shape);
        // Repeats the generator's default page size: a fiftieth of the items, at most 48. For 1000
        // items that is 20 a page; the cap takes hold from 2400 items on.
        const int perPage = pageItems >= 0 ? pageItems : std::min(48, items / 50);

        MySqlite db(folder(QStringLiteral("p")));
        const QList<Category> lines = db.SelectTableLine();
        QCOMPARE(lines.size(), categories);
        QCOMPARE(summary.categories, categories);
        // The program's own first rows stay first, and category names are never repeated.
        QCOMPARE(lines.at(0).name, QStringLiteral("常用软件"));
        QCOMPARE(lines.at(3).name, QStringLiteral("文件夹"));
        QSet<QString> names;
        for (const Category& c : lines)
            names.insert(c.name);
        // The set drops duplicates, so its size equals the category count only if all names
        // differ.
        QCOMPARE(names.size(), categories);

        // Sums over the category rows alone, so items on the fixed pages and in the slots do not
        // count towards `items`.
        int inCategories = 0;
        for (const Category& c : lines)
            inCategories += db.SelectLineNextCount(int(c.ID));
        QCOMPARE(inCategories, items);
        QCOMPARE(summary.categoryItems, items);
        if (big > 0)
            QCOMPARE(db.SelectLineNextCount(1), big);
        for (int page : {Cid::FixedPage1, Cid::FixedPage2, Cid::FixedPage3})
            QCOMPARE(db.SelectLineNextCount(page), perPage);
        // The search covers all containers, so this also proves that no untagged name contains the
        // tag by chance.
        QCOMPARE(db.SceashLineNext(bench::searchTag()).size(), tagged);

        QStringList slots;
        for (const Item& slot : db.SelectTableLineNext(Cid::Slots))
            slots << slot.name;
        // Sorted because only the set of slot names matters here, not the order in which they were
        // stored.
        slots.sort();
        QCOMPARE(slots,
                 (QStringList{QStringLiteral("bottomButton1"), QStringLiteral("bottomButton2"),
                              QStringLiteral("bottomButton3"), QStringLiteral("bottomButton4"),
                              QStringLiteral("bottomButton5"), QStringLiteral("bottomButton6")}));
        // The option rows are those of a first start.
        QCOMPARE(db.SelectTableconfig().size(), 5);
        QVERIFY(db.SelectTableconfig().at(0).isChecked());
    }

    void rowsAreWhatTheIntakeWouldStore()
    {
        bench::Shape shape;
        shape.items = 400;
        shape.categories = 12;
        shape.distinctIcons = 40;
        const QString dir = folder(QStringLiteral("p"));
        const bench::Summary summary = bench::writeDatabase(dir, shape);
        MySqlite db(dir);
        const QList<Item> all = db.SceashLineNext(QString());
        // 400 category items, three fixed pages of 400 / 50 = 8 items each, and the six slots: 430
        // rows in all.
        QCOMPARE(all.size(), 400 + 3 * 8 + 6);

        // Distinct picture paths of the file items, compared further down with the summary and
        // with what lies on disk.
        QSet<QString> captured;
        int files = 0;
        int folders = 0;
        int web = 0;
        for (const Item& item : all) {
            QVERIFY2(!item.name.isEmpty() && !item.filepath.isEmpty(), qPrintable(item.name));
            switch (item.type) {
            case ItemType::File:
                ++files;
                QVERIFY2(item.icon.startsWith(QLatin1String("./skn/images/")) &&
                             item.icon.endsWith(QLatin1String(".png")),
                         qPrintable(item.icon));
                captured.insert(item.icon);
                break;
            case ItemType::Folder:
                ++folders;
                QCOMPARE(item.icon, QStringLiteral(":/skn/images/文件夹.png"));
                break;
            case ItemType::WebAddress:
                ++web;
                QCOMPARE(item.icon, QStringLiteral(":/skn/images/ie_1.png"));
                QVERIFY(item.filepath.startsWith(QLatin1String("http")));
                break;
            default:
                QFAIL(qPrintable(QStringLiteral("type %1").arg(item.type)));
            }
        }
        QCOMPARE(summary.files, files);
        QCOMPARE(summary.folders, folders);
        QCOMPARE(summary.webAddresses, web);
        // Without at least one item of each kind, a branch of the switch above would have checked
        // nothing.
        QVERIFY(files > 0 && folders > 0 && web > 0);

        // The built-in pictures exist under exactly those names.
        QVERIFY(QFile::exists(QStringLiteral(":/skn/images/文件夹.png")));
        QVERIFY(QFile::exists(QStringLiteral(":/skn/images/ie_1.png")));

        // Every captured picture is a 48 x 48 PNG with transparency, and every one written is
        // used: the pool is shared, never one file per item.
        QVERIFY(captured.size() <= shape.distinctIcons);
        QCOMPARE(summary.iconFiles, captured.size());
        QSet<QString> onDisk;
        QDirIterator it(dir + QStringLiteral("/skn/images"), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        // Rows store their picture as "./skn/images/...", relative to the program folder, so the
        // path on disk is brought into the same form before the sets are compared.
        while (it.hasNext())
            onDisk.insert(QStringLiteral("./") + QDir(dir).relativeFilePath(it.next()));
        QCOMPARE(onDisk, captured);
        for (const QString& icon : std::as_const(captured)) {
            // Resolved against the generated folder, since the stored path is relative and the
            // test's working directory is another one.
            const QImage picture(QDir(dir).filePath(icon));
            QCOMPARE(picture.size(), QSize(48, 48));
            QVERIFY(picture.hasAlphaChannel());
            // A transparent corner and a visible centre tell a drawn icon from an empty or a fully
            // filled picture.
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            QVERIFY(qAlpha(picture.pixel(24, 24)) > 0);
        }
    }

    void idsInterleaveTheContainers()
    {
        bench::Shape shape;
        shape.items = 300;
        shape.categories = 10;
        shape.bigCategoryItems = 100;
        bench::writeDatabase(folder(QStringLiteral("p")), shape);
        MySqlite db(folder(QStringLiteral("p")));
        const QList<Item> all = db.SceashLineNext(QString());
        // Inserted container by container, the cid would change about once per container.
        int changes = 0;
        // Counts neighbours that belong to different containers, which relies on the search
        // returning rows in ID order. Ten categories, three pages and the slots written one after
        // another would give about 13 changes; the test wants more than half the number of rows.
        for (qsizetype i = 1; i < all.size(); ++i)
            changes += all[i].cid != all[i - 1].cid;
        QVERIFY2(changes > all.size() / 2, qPrintable(QString::number(changes)));
        // The big category's items are spread over the whole history, not bunched at its start.
        const QList<Item> big = db.SelectTableLineNext(1);
        // The first item of category 1 must fall in the oldest quarter of all rows and its last in
        // the newest quarter.
        QVERIFY(big.first().ID < all.at(all.size() / 4).ID);
        QVERIFY(big.last().ID > all.at(all.size() * 3 / 4).ID);
    }

    // Equal shapes must give equal folders, pictures included, and changing the seed alone must
    // give another one. Runs of the benchmark are comparable only because of this.
    void theSeedDecidesEverything()
    {
        bench::Shape shape;
        shape.items = 200;
        shape.categories = 8;
        shape.bigCategoryItems = 40;
        shape.taggedItems = 20;
        bench::writeDatabase(folder(QStringLiteral("a")), shape);
        bench::writeDatabase(folder(QStringLiteral("b")), shape);
        shape.seed = 2;
        bench::writeDatabase(folder(QStringLiteral("c")), shape);
        const QByteArray a = fingerprint(folder(QStringLiteral("a")));
        QCOMPARE(fingerprint(folder(QStringLiteral("b"))), a);
        QVERIFY(fingerprint(folder(QStringLiteral("c"))) != a);
    }

    void seedDatabaseIsAFirstStart()
    {
        bench::writeSeedDatabase(folder(QStringLiteral("p")));
        MySqlite db(folder(QStringLiteral("p")));
        QCOMPARE(db.SelectTableLine().size(), 4);
        // A first start has no items at all, not even the slot rows that writeDatabase adds, and
        // it leaves no picture folder behind.
        QVERIFY(db.SceashLineNext(QString()).isEmpty());
        QVERIFY(!QFile::exists(folder(QStringLiteral("p/skn"))));
    }

    // The text floor shows these titles without the launcher; a seed row renamed or added in
    // storage must show up here, or the floor would measure a different text.
    void textFloorShowsTheHeadersOfAFirstStart()
    {
        bench::writeSeedDatabase(folder(QStringLiteral("p")));
        MySqlite db(folder(QStringLiteral("p")));
        QStringList titles;
        // Built with the launcher's own headerTitle and the stored count, so a changed title
        // format fails here as well as a changed seed row. The order of the titles counts too.
        for (const Category& c : db.SelectTableLine())
            titles << headerTitle(c.name, db.SelectLineNextCount(int(c.ID)));
        QCOMPARE(bench::seedHeaderTitles(), titles);
    }

    // The look floor is only a floor while it looks as the launcher does: a look changed in the
    // launcher (its flags, its opacity, a sheet set at run time over the form's) must show here.
    void lookFloorWearsTheLaunchersLook_data()
    {
        // Each row carries a function that reads one property; the test applies it to both windows
        // and compares the values.
        QTest::addColumn<LookProperty>("property");
        QTest::newRow("frameless") << LookProperty([](const QMainWindow& w) {
            return QVariant(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        });
        QTest::newRow("translucent background") << LookProperty([](const QMainWindow& w) {
            return QVariant(w.testAttribute(Qt::WA_TranslucentBackground));
        });
        // Compared in whole percent, so that 0.97 reads as 97 even if the window keeps its opacity
        // in coarser steps.
        QTest::newRow("opacity") << LookProperty(
            [](const QMainWindow& w) { return QVariant(qRound(w.windowOpacity() * 100)); });
        QTest::newRow("central widget's gradient") << LookProperty([](const QMainWindow& w) {
            return QVariant(w.styleSheet().contains(QString::fromUtf8(bench::kCentralWidgetRule)));
        });
        // A window without a central widget gives an empty name, which differs from the floor's
        // and fails the comparison instead of crashing.
        QTest::newRow("central widget's name") << LookProperty([](const QMainWindow& w) {
            return QVariant(w.centralWidget() ? w.centralWidget()->objectName() : QString());
        });
    }
    void lookFloorWearsTheLaunchersLook()
    {
        QFETCH(LookProperty, property);
        QMainWindow floor;
        // The plain widget stands in for the contents; the layout and the central widget make
        // `floor` its owner.
        bench::wearLauncherLook(floor, new QWidget);

        // MyWindow needs the program state that need::setup prepares, and must be gone before
        // need::teardown. So the window lives in a block of its own and only the value read from
        // it outlasts it.
        need::setup(m_dir->path());
        QVariant launcher;
        {
            MyWindow window;
            launcher = property(window);
        }
        need::teardown();
        // Compared only after the teardown, because a failing QCOMPARE returns from the function
        // at once and would skip it. wearLauncherLook sets all these properties on the floor, so
        // two windows that both lack one cannot pass as equal.
        QCOMPARE(property(floor), launcher);
    }

    void workingDirectoryIsKept()
    {
        QVERIFY(QDir::setCurrent(m_dir->path()));
        // Read back instead of taken from m_dir, since the system may report the same folder under
        // another path, for example with symbolic links resolved.
        const QString before = QDir::currentPath();
        bench::Shape shape;
        shape.items = 20;
        bench::writeDatabase(folder(QStringLiteral("p")), shape);
        QCOMPARE(QDir::currentPath(), before);
    }

    void impossibleShapesAreRefused_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("big");
        QTest::addColumn<int>("tagged");
        // A first start already has four categories, so three cannot be reached by adding any.
        QTest::newRow("fewer categories than a first start has") << 10 << 3 << 0 << 0;
        QTest::newRow("big category larger than every item") << 10 << 4 << 11 << 0;
        QTest::newRow("more tagged names than taggable rows") << 10 << 4 << 0 << 11;
        QTest::newRow("negative item count") << -1 << 4 << 0 << 0;
    }
    void impossibleShapesAreRefused()
    {
        QFETCH(int, items);
        QFETCH(int, categories);
        QFETCH(int, big);
        QFETCH(int, tagged);
        bench::Shape shape;
        shape.items = items;
        shape.categories = categories;
        shape.bigCategoryItems = big;
        shape.taggedItems = tagged;
        // With empty pages only the 10 category items can carry the tag, which makes 11 tagged
        // names one too many.
        shape.pageItems = 0;
        QVERIFY_THROWS_EXCEPTION(OndrelError,
                                 bench::writeDatabase(folder(QStringLiteral("p")), shape));
        // A refused shape must leave no database behind, or a later run would find one and be
        // refused for that instead.
        QVERIFY(!QFile::exists(folder(QStringLiteral("p/line.db"))));
    }

    void anExistingDatabaseIsNeverOverwritten()
    {
        bench::Shape shape;
        shape.items = 10;
        bench::writeDatabase(folder(QStringLiteral("p")), shape);
        // Taken before the refused calls, so the last comparison shows that neither writer touched
        // a row or a picture before it threw.
        const QByteArray before = fingerprint(folder(QStringLiteral("p")));
        QVERIFY_THROWS_EXCEPTION(OndrelError,
                                 bench::writeDatabase(folder(QStringLiteral("p")), shape));
        QVERIFY_THROWS_EXCEPTION(OndrelError,
                                 bench::writeSeedDatabase(folder(QStringLiteral("p"))));
        QCOMPARE(fingerprint(folder(QStringLiteral("p"))), before);
    }
};

// Supplies main() with the application object that the windows in the look test need. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestBenchDb)
#include "tst_benchdb.moc"
