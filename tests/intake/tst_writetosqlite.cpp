// Tests intake/writetosqlite.cpp: dropped text classified, named and stored in a real line.db.
#include "core/ondrelerror.h"
#include "dbfiles.h"
#include "httptestserver.h"
#include "intake/writetosqlite.h"
#include "storage/mysqlite.h"
#include "tests/support/fakeshell.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Folders and web addresses get these fixed resource pictures, while files get a captured picture
// on disk.
const QString kFolderIcon = u":/skn/images/文件夹.png"_s;
const QString kWebIcon = u":/skn/images/ie_1.png"_s;

CannedReply page(const QByteArray& body)
{
    return {200, {}, body, -1, 0};
}
} // namespace

// Dropped text through classification, naming and pictures into a real line.db.
class TestWriteToSqlite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void storesEachKind_data();
    void storesEachKind();
    void webAddressNamedByItsTitle_data();
    void webAddressNamedByItsTitle();
    void nothingStored_data();
    void nothingStored();
    void sameFileTwiceGivesTwoItems();
    void namesakesKeepTheirOwnPictures();
    void shortcuts_data();
    void shortcuts();
    void failuresStoreNothing_data();
    void failuresStoreNothing();
    void takeSaysWhyNothingWasStored_data();
    void takeSaysWhyNothingWasStored();

private:
    // Replaces {src} by the folder of dropped files and {closed} by a port nobody listens on.
    QString expand(QString text) const;
    // Searches with a null text, which the tests take to match items of any cid; the checks for an
    // empty database rest on that.
    QList<Item> allItems() const { return m_db->SceashLineNext(QString()); }

    // Declared before the database, so that default destruction also removes the folder last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MySqlite> m_db;
    // Never handed to writetosqlite, yet its shortcut table and failIcon steer the outcome, so it
    // has to be alive during the call.
    std::unique_ptr<FakeShell> m_shell;
    QString m_src;
    quint16 m_closedPort = 0;
};

void TestWriteToSqlite::initTestCase()
{
    // Keeps a proxy set in the environment from answering for 127.0.0.1. Both spellings are set
    // because programs differ in which one they read, and it happens before the first request.
    qputenv("no_proxy", "*");
    qputenv("NO_PROXY", "*");
}

void TestWriteToSqlite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // From here on relative paths such as skn/images/1/report.png land in the temporary folder.
    m_db = std::make_unique<MySqlite>(m_dir->path()); // also enters the folder
    m_shell = std::make_unique<FakeShell>();

    m_src = m_dir->filePath(u"src"_s);
    // Creates src as well, the parent into which the files below are written.
    QVERIFY(QDir().mkpath(m_src + u"/Music"_s));
    for (const QString& name : {u"report.txt"_s, u".hidden"_s, u"other.txt"_s, u"program.bin"_s}) {
        QFile file(m_src + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
#ifndef Q_OS_WIN
    // Symbolic links and FIFOs of POSIX file systems.
    QVERIFY(QFile::link(m_src + u"/report.txt"_s, m_src + u"/link-to-report"_s));
    // A FIFO has a path that exists but is neither a regular file nor a folder; nothingStored uses
    // it.
    QCOMPARE(::mkfifo(QFile::encodeName(m_src + u"/pipe"_s).constData(), 0600), 0);
#endif

    // Port 0 lets the system pick a free port. The number has to be read while the probe listens;
    // the probe closes at the end of init, so later connections to that port are refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    m_closedPort = probe.serverPort();
}

void TestWriteToSqlite::cleanup()
{
    // The database is closed and the current directory moved away before the folder is deleted,
    // since some systems refuse to remove open files or a directory in use.
    m_shell.reset();
    m_db.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

// Takes a copy because replace changes the string in place. With m_src as /tmp/x/src, {src}/Music
// becomes /tmp/x/src/Music; text without placeholders comes back unchanged.
QString TestWriteToSqlite::expand(QString text) const
{
    return text.replace(u"{src}"_s, m_src).replace(u"{closed}"_s, QString::number(m_closedPort));
}

void TestWriteToSqlite::storesEachKind_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<int>("cid");
    QTest::addColumn<QString>("given"); // null: no name given
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");

    // The name is the file name without its suffix, and the picture is filed under the cid with
    // that name: report.txt on cid 1 gives images/1/report.png.
    QTest::newRow("file onto a category")
        << u"{src}/report.txt"_s << 1 << QString() << ItemType::File << u"report"_s
        << u"./skn/images/1/report.png"_s;
    // The given name replaces only the item's name; the picture is still called after the file.
    QTest::newRow("file onto a slot keeps the slot's name and still captures")
        << u"{src}/report.txt"_s << -1 << u"bottomButton2"_s << ItemType::File << u"bottomButton2"_s
        << u"./skn/images/-1/report.png"_s;
    // Nothing stands before the dot, so both the name and the stem of the picture are empty. An
    // empty name does not keep a file from being stored, unlike a web address.
    QTest::newRow("leading-dot display name gives an empty name")
        << u"{src}/.hidden"_s << -2 << QString() << ItemType::File << u""_s
        << u"./skn/images/-2/.png"_s;
#ifndef Q_OS_WIN
    QTest::newRow("link to a file is a file")
        << u"{src}/link-to-report"_s << 2 << QString() << ItemType::File << u"link-to-report"_s
        << u"./skn/images/2/link-to-report.png"_s;
#endif
    QTest::newRow("folder onto a category")
        << u"{src}/Music"_s << 4 << QString() << ItemType::Folder << u"Music"_s << kFolderIcon;
    // The name column holds a placeholder too, so the test expands it before comparing.
    QTest::newRow("folder with a trailing slash named by the whole path")
        << u"{src}/Music/"_s << 4 << QString() << ItemType::Folder << u"{src}/Music/"_s
        << kFolderIcon;
    QTest::newRow("root folder") << u"/"_s << 4 << QString() << ItemType::Folder << u"/"_s
                                 << kFolderIcon;
    QTest::newRow("folder onto a slot") << u"{src}/Music"_s << -1 << u"bottomButton4"_s
                                        << ItemType::Folder << u"bottomButton4"_s << kFolderIcon;
    // Nobody listens on the port, so a title request would throw; the stored item proves that a
    // given name makes the lookup unnecessary.
    QTest::newRow("web address onto a slot fetches no title")
        << u"http://127.0.0.1:{closed}/page"_s << -1 << u"bottomButton3"_s << ItemType::WebAddress
        << u"bottomButton3"_s << kWebIcon;
    QTest::newRow("final line feed of a web address is kept")
        << u"http://127.0.0.1:{closed}/page\n"_s << -1 << u"bottomButton5"_s << ItemType::WebAddress
        << u"bottomButton5"_s << kWebIcon;
}

void TestWriteToSqlite::storesEachKind()
{
    QFETCH(QString, dropped);
    QFETCH(int, cid);
    QFETCH(QString, given);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, icon);

    // A null column stands for no name at all, while an empty but non-null one is passed on as a
    // given name.
    const std::optional<QString> givenName =
        given.isNull() ? std::nullopt : std::optional<QString>(given);
    const std::optional<Item> item = intake::writetosqlite(*m_db, expand(dropped), cid, givenName);
    QVERIFY(item);
    QCOMPARE(item->type, type);
    QCOMPARE(item->name, expand(name));
    QCOMPARE(item->cid, cid);
    QCOMPARE(item->icon, icon);
    QCOMPARE(item->filepath, expand(dropped));
    QVERIFY(item->ID > 0);
    // The returned item must equal the stored one in every compared field, and it must be the only
    // one.
    QCOMPARE(allItems(), QList<Item>{*item});
    // Only captured pictures start with "./"; resource paths start with a colon and leave no file
    // to look for.
    if (icon.startsWith(u"./"_s))
        QVERIFY(QFileInfo(icon).isFile());
}

// The fails column separates an exception from a quiet empty result; the database stays empty in
// both cases.
void TestWriteToSqlite::webAddressNamedByItsTitle_data()
{
    QTest::addColumn<QList<CannedReply>>("replies");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("name"); // empty: nothing stored

    // The expected name comes from the second reply, not the first, with outer blanks trimmed and
    // &amp; decoded.
    QTest::newRow("titled page") << QList<CannedReply>{page("<title>A</title>"),
                                                       page("<title> Shop &amp; Co </title>")}
                                 << false << u"Shop & Co"_s;
    // An empty title element is a valid answer without a name, so no exception is expected; a page
    // lacking the element throws.
    QTest::newRow("empty title stores nothing")
        << QList<CannedReply>{page("<title></title>"), page("<title></title>")} << false
        << QString();
    QTest::newRow("page without a title stores nothing")
        << QList<CannedReply>{page("<p>no title</p>"), page("<p>no title</p>")} << true
        << QString();
    // The error status decides, even though the body carries a title.
    QTest::newRow("missing page stores nothing")
        << QList<CannedReply>{{404, {}, "<title>Not found</title>", -1, 0}} << true << QString();
}

void TestWriteToSqlite::webAddressNamedByItsTitle()
{
    QFETCH(QList<CannedReply>, replies);
    QFETCH(bool, fails);
    QFETCH(QString, name);

    HttpTestServer server(replies);
    const QString url = server.url(u"/shop"_s);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::writetosqlite(*m_db, url, 3));
        QVERIFY(allItems().isEmpty());
        return;
    }
    const std::optional<Item> item = intake::writetosqlite(*m_db, url, 3);
    if (name.isEmpty()) {
        QVERIFY(!item);
        QVERIFY(allItems().isEmpty());
        return;
    }
    QVERIFY(item);
    // The ID is copied from the result because the database assigns it; the other fields are
    // fixed. The extra parentheses keep the commas inside one macro argument.
    QCOMPARE(*item, (Item{item->ID, name, 3, kWebIcon, ItemType::WebAddress, url}));
    QCOMPARE(allItems(), QList<Item>{*item});
}

void TestWriteToSqlite::nothingStored_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("given");

    QTest::newRow("several files") << u"{src}/report.txt\n{src}/other.txt"_s << QString();
    QTest::newRow("several files, each line ended")
        << u"{src}/report.txt\n{src}/other.txt\n"_s << QString();
    QTest::newRow("several folders onto a slot")
        << u"{src}/Music\n{src}/Music"_s << u"bottomButton1"_s;
    // With no name given, a title lookup on the closed port would throw, so the row also shows
    // that the text is turned down before any request.
    QTest::newRow("several web addresses onto a header")
        << u"http://127.0.0.1:{closed}/a\nhttp://127.0.0.1:{closed}/b"_s << QString();
    QTest::newRow("several web addresses onto a slot")
        << u"http://a.example\nhttp://b.example"_s << u"bottomButton1"_s;
    QTest::newRow("missing file") << u"{src}/gone.txt"_s << QString();
    // A FIFO exists and is no file, but it is no folder either: it used to be stored as one,
    // and opening it blocks whoever reads it.
#ifndef Q_OS_WIN
    QTest::newRow("FIFO") << u"{src}/pipe"_s << QString();
#endif
    QTest::newRow("empty text") << QString() << QString();
    // These rows give a name, so no title is needed and the address test alone has to reject them.
    QTest::newRow("web address with #") << u"http://a.example/#top"_s << u"bottomButton1"_s;
    QTest::newRow("web address with ~") << u"http://a.example/~me"_s << u"bottomButton1"_s;
    QTest::newRow("upper-case scheme") << u"HTTP://a.example/"_s << u"bottomButton1"_s;
    // An empty name is still a given one: it must not trigger the title lookup, which would throw
    // here, and it is not stored either.
    QTest::newRow("web address onto a slot with an empty name")
        << u"http://127.0.0.1:{closed}/"_s << u""_s;
}

void TestWriteToSqlite::nothingStored()
{
    QFETCH(QString, dropped);
    QFETCH(QString, given);
    const std::optional<QString> givenName =
        given.isNull() ? std::nullopt : std::optional<QString>(given);
    QVERIFY(!intake::writetosqlite(*m_db, expand(dropped), -1, givenName));
    QVERIFY(allItems().isEmpty());
    // The picture folder would appear below the current directory, so its absence shows that no
    // picture was captured before the text was rejected.
    QVERIFY(!QFileInfo::exists(u"skn"_s));
}

void TestWriteToSqlite::sameFileTwiceGivesTwoItems()
{
    const QString dropped = m_src + u"/report.txt"_s;
    const std::optional<Item> first = intake::writetosqlite(*m_db, dropped, 1);
    const std::optional<Item> second = intake::writetosqlite(*m_db, dropped, 1);
    QVERIFY(first && second);
    QVERIFY(first->ID != second->ID);
    QCOMPARE(
        (Item{first->ID, second->name, second->cid, first->icon, second->type, second->filepath}),
        *first);
    // Each its own picture, as any two captures.
    QCOMPARE(first->icon, u"./skn/images/1/report.png"_s);
    QCOMPARE(second->icon, u"./skn/images/1/report-2.png"_s);
    QCOMPARE(m_db->SelectTableLineNext(1), (QList<Item>{*first, *second}));
}

// A desktop entry and a text file named alike, dropped into one category: each item keeps its
// own picture, and so after a restart, when the tiles are made from line.db. A later namesake
// takes a new picture too, even when the first item is gone and its picture is left over.
void TestWriteToSqlite::namesakesKeepTheirOwnPictures()
{
    const QString entry = m_src + u"/recorder.desktop"_s;
    const QString text = m_src + u"/记录器程序.txt"_s;
    const QString later = m_src + u"/记录器程序.exe"_s;
    for (const QString& path : {entry, text, later}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_shell->displayNames.insert(entry, u"记录器程序"_s);
    m_shell->ownNames.insert(entry);
    const QRgb red = qRgba(0xff, 0, 0, 0xff);
    const QRgb blue = qRgba(0, 0, 0xff, 0xff);
    const QRgb green = qRgba(0, 0xff, 0, 0xff);

    m_shell->iconColour = red;
    const std::optional<Item> program = intake::writetosqlite(*m_db, entry, 1);
    m_shell->iconColour = blue;
    const std::optional<Item> notes = intake::writetosqlite(*m_db, text, 1);
    QVERIFY(program && notes);
    QCOMPARE(program->name, notes->name);
    QCOMPARE(program->icon, u"./skn/images/1/记录器程序.png"_s);
    QCOMPARE(notes->icon, u"./skn/images/1/记录器程序-2.png"_s);

    // The restart: line.db opened afresh, the pictures read through the stored paths.
    m_db.reset();
    m_db = std::make_unique<MySqlite>(m_dir->path());
    QList<Item> stored = m_db->SelectTableLineNext(1);
    QCOMPARE(stored, (QList<Item>{*program, *notes}));
    QCOMPARE(QImage(stored.at(0).icon).pixel(20, 20), red);
    QCOMPARE(QImage(stored.at(1).icon).pixel(20, 20), blue);

    m_db->deleteTableLineNext(program->ID);
    m_shell->iconColour = green;
    const std::optional<Item> third = intake::writetosqlite(*m_db, later, 1);
    QVERIFY(third);
    QCOMPARE(third->icon, u"./skn/images/1/记录器程序-3.png"_s);
    stored = m_db->SelectTableLineNext(1);
    QCOMPARE(stored, (QList<Item>{*notes, *third}));
    QCOMPARE(QImage(stored.at(0).icon).pixel(20, 20), blue);
    QCOMPARE(QImage(stored.at(1).icon).pixel(20, 20), green);
    QCOMPARE(QImage(program->icon).pixel(20, 20), red); // left over, never written over
}

void TestWriteToSqlite::shortcuts_data()
{
    QTest::addColumn<QString>("shortcut"); // created as a file below {src}
    QTest::addColumn<QString>("target");   // in the shell's shortcut table
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("type"); // 0: nothing stored
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filepath");

    // Both name and path come from the target: App.lnk leading to program.bin is stored as
    // "program".
    QTest::newRow("shortcut to a file stores the target")
        << u"App.lnk"_s << u"{src}/program.bin"_s << QString() << ItemType::File << u"program"_s
        << u"{src}/program.bin"_s;
    QTest::newRow("shortcut to a folder stores the folder")
        << u"Tunes.lnk"_s << u"{src}/Music"_s << QString() << ItemType::Folder << u"Music"_s
        << u"{src}/Music"_s;
    // The target goes through the same classification as dropped text, so it may be a web address
    // as well as a path.
    QTest::newRow("shortcut to a web address onto a slot")
        << u"Site.lnk"_s << u"http://127.0.0.1:{closed}/"_s << u"bottomButton6"_s
        << ItemType::WebAddress << u"bottomButton6"_s << u"http://127.0.0.1:{closed}/"_s;
    QTest::newRow("shortcut to nothing stores nothing")
        << u"Nothing.lnk"_s << QString() << QString() << 0 << QString() << QString();
    QTest::newRow("shortcut to a Windows path stores nothing")
        << u"Win.lnk"_s << u"C:\\Program Files\\app.exe"_s << QString() << 0 << QString()
        << QString();
    // Only the exact suffix .lnk is followed. The shell table has a target for this file too, but
    // the item keeps the path of the shortcut itself.
    QTest::newRow("upper-case .LNK stored as a file")
        << u"App.LNK"_s << u"{src}/program.bin"_s << QString() << ItemType::File << u"App"_s
        << u"{src}/App.LNK"_s;
    QTest::newRow("mixed-case .Lnk stored as a file")
        << u"App.Lnk"_s << u"{src}/program.bin"_s << QString() << ItemType::File << u"App"_s
        << u"{src}/App.Lnk"_s;
}

void TestWriteToSqlite::shortcuts()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, target);
    QFETCH(QString, given);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, filepath);

    const QString link = m_src + u'/' + shortcut;
    QFile file(link);
    // The shortcut must exist on disk, because the rows with another spelling of the suffix store
    // it as an ordinary file.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The key is the very string passed to writetosqlite below, so the lookup can match it. A null
    // target stays null through expand.
    m_shell->shortcuts.insert(link, expand(target));

    const std::optional<QString> givenName =
        given.isNull() ? std::nullopt : std::optional<QString>(given);
    const std::optional<Item> item = intake::writetosqlite(*m_db, link, 6, givenName);
    if (type == 0) {
        QVERIFY(!item);
        QVERIFY(allItems().isEmpty());
        return;
    }
    QVERIFY(item);
    QCOMPARE(item->type, type);
    QCOMPARE(item->name, name);
    QCOMPARE(item->filepath, expand(filepath));
    QCOMPARE(allItems(), QList<Item>{*item});
}

// Each row breaks a different stage: capturing the picture, fetching the title, or writing the
// item. The title row needs no preparation, as its closed port is the fault.
void TestWriteToSqlite::failuresStoreNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("icon capture fails") << u"icon"_s << u"{src}/report.txt"_s;
    QTest::newRow("title lookup fails") << u"title"_s << u"http://127.0.0.1:{closed}/"_s;
    QTest::newRow("store fails after the picture was written")
        << u"store"_s << u"{src}/report.txt"_s;
}

void TestWriteToSqlite::failuresStoreNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, dropped);

    if (fault == u"icon"_s)
        m_shell->failIcon = true;
    if (fault == u"store"_s) {
        // Another connection takes the item table away under the open database.
        QVERIFY(dbfiles::exec(m_dir->filePath(u"line.db"_s), "DROP TABLE line_next"));
    }

    QVERIFY_THROWS_EXCEPTION(OndrelError, intake::writetosqlite(*m_db, expand(dropped), 1));
    if (fault == u"store"_s) {
        QVERIFY(QFileInfo(u"skn/images/1/report.png"_s).isFile());
        return;
    }
    QVERIFY(allItems().isEmpty());
}

// A drop target tells the user why a drop stored nothing: the intake's outcome names the cause
// in the user's terms, for what it returned nothing for as for what failed.
void TestWriteToSqlite::takeSaysWhyNothingWasStored_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QList<CannedReply>>("replies"); // for {page}
    QTest::addColumn<int>("why");                    // -1: stored

    const QList<CannedReply> none;
    const auto row = [](const char* name, const QString& fault, const QString& dropped,
                        const QList<CannedReply>& replies,
                        int why) { QTest::newRow(name) << fault << dropped << replies << why; };
    row("a file is stored", {}, u"{src}/report.txt"_s, none, -1);
    row("a missing file", {}, u"{src}/gone.txt"_s, none, int(NotStored::NothingNamed));
    row("an address without a scheme", {}, u"www.example.com"_s, none,
        int(NotStored::NothingNamed));
    row("several lines", {}, u"{src}/report.txt\n{src}/other.txt"_s, none,
        int(NotStored::NothingNamed));
    row("a shortcut to nothing", u"shortcut"_s, u"{src}/Nothing.lnk"_s, none,
        int(NotStored::ShortcutToNothing));
    row("a shortcut that cannot be read", u"unreadable"_s, u"{src}/Nothing.lnk"_s, none,
        int(NotStored::ShortcutUnreadable));
    row("a refused connection", {}, u"http://127.0.0.1:{closed}/"_s, none,
        int(NotStored::PageUnreachable));
    row("a missing page", {}, u"{page}"_s, {{404, {}, "<title>Not found</title>", -1, 0}},
        int(NotStored::PageUnreachable));
    row("a page without a title", {}, u"{page}"_s, {page("<p>none</p>"), page("<p>none</p>")},
        int(NotStored::PageWithoutTitle));
    row("a page with an empty title", {}, u"{page}"_s,
        {page("<title></title>"), page("<title> </title>")}, int(NotStored::PageWithoutTitle));
    row("an icon that cannot be captured", u"icon"_s, u"{src}/report.txt"_s, none,
        int(NotStored::NoIcon));
    row("a store that fails", u"store"_s, u"{src}/Music"_s, none, int(NotStored::NotSaved));
}

void TestWriteToSqlite::takeSaysWhyNothingWasStored()
{
    QFETCH(QString, fault);
    QFETCH(QString, dropped);
    QFETCH(QList<CannedReply>, replies);
    QFETCH(int, why);

    HttpTestServer server(replies);
    QString text = expand(dropped).replace(u"{page}"_s, server.url(u"/p"_s));
    if (fault == u"shortcut"_s || fault == u"unreadable"_s) {
        QFile link(text);
        QVERIFY(link.open(QIODevice::WriteOnly));
        m_shell->shortcuts.insert(text, QString());
        m_shell->failShortcut = fault == u"unreadable"_s;
    }
    m_shell->failIcon = fault == u"icon"_s;
    if (fault == u"store"_s)
        QVERIFY(dbfiles::exec(m_dir->filePath(u"line.db"_s), "DROP TABLE line_next"));
    // Failures are reported on stderr with their details.
    const bool failure = why == int(NotStored::ShortcutUnreadable) ||
                         why == int(NotStored::PageUnreachable) || why == int(NotStored::NoIcon) ||
                         why == int(NotStored::NotSaved) ||
                         (why == int(NotStored::PageWithoutTitle) && !replies.isEmpty() &&
                          !replies.first().body.contains("<title>"));
    if (failure)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"."_s));

    const DropOutcome outcome = intake::take(*m_db, text, 2);

    if (why < 0) {
        QVERIFY(outcome.item);
        QCOMPARE(allItems(), QList<Item>{*outcome.item});
        return;
    }
    QVERIFY(!outcome.item);
    QCOMPARE(int(outcome.why), why);
    if (fault != u"store"_s)
        QVERIFY(allItems().isEmpty());
}

// Creates an application object before the tests run, which Qt's sockets and event handling rely
// on.
QTEST_MAIN(TestWriteToSqlite)
#include "tst_writetosqlite.moc"
