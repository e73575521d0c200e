// Tests intake/writetosqlite.cpp and the launch of platform/shell_posix.cpp on hostile file names.
// Real files with hostile names dropped through the whole intake with the system's own shell:
// each is stored and launched exactly, or refused with nothing stored. Launches are observed
// through a recording program that stands first on PATH as xdg-open.
#include "core/ondrelerror.h"
#include "intake/writetosqlite.h"
#include "platform/shell.h"
#include "storage/mysqlite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Kind
{
    File,
    Fifo,
    LinkLoop,
    DanglingLink
};
enum class Payload
{
    Path,
    FileUrl
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Payload)

class TestHostileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void storedAndLaunchedExactlyOrRefused_data();
    void storedAndLaunchedExactlyOrRefused();

private:
    QStringList picturesBelow() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MySqlite> m_db;
    QByteArray m_oldPath, m_oldHome;
};

void TestHostileNames::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    for (const char* folder : {"prog", "in", "bin", "home"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    m_db = std::make_unique<MySqlite>(m_dir->filePath(QStringLiteral("prog")));

    const QString opener = m_dir->filePath(QStringLiteral("bin/xdg-open"));
    QVERIFY(QFile::copy(QStringLiteral(LAUNCH_RECORDER), opener));
    QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_oldPath = qgetenv("PATH");
    m_oldHome = qgetenv("HOME");
    qputenv("PATH", QFile::encodeName(m_dir->filePath(QStringLiteral("bin"))) + ':' + m_oldPath);
    qputenv("HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("home"))));
    qputenv("ONDREL_RECORD_FILE", QFile::encodeName(m_dir->filePath(QStringLiteral("record"))));
}

void TestHostileNames::cleanup()
{
    qputenv("PATH", m_oldPath);
    qputenv("HOME", m_oldHome);
    m_db.reset();
    QDir::setCurrent(QDir::tempPath());
    // Qt cannot name a file whose name is no UTF-8, so it cannot remove one either.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(m_dir->path()).toStdString(), ignored);
    m_dir.reset();
}

QStringList TestHostileNames::picturesBelow() const
{
    QStringList found;
    QDirIterator it(m_dir->path(), {QStringLiteral("*.png")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(m_dir->path()).relativeFilePath(it.next());
    return found;
}

void TestHostileNames::storedAndLaunchedExactlyOrRefused_data()
{
    QTest::addColumn<QByteArray>("name"); // the file name's bytes on disk
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Payload>("payload");
    QTest::addColumn<bool>("stored");

    const struct
    {
        const char* row;
        QByteArray name;
    } files[] = {
        {"quotes", "it's \"quoted\".txt"},
        {"backslash", "back\\slash.txt"},
        {"line feed", "line\nfeed.txt"},
        {"percent signs", "100% %41 done.txt"},
        {"leading dash", "-rf --help.txt"},
        {"shell syntax", "$(touch pwned);`touch pwned2`|x&.txt"},
        {"Chinese", "中文文件名.文本"},
        {"255 bytes with an extension", QByteArray(251, 'a') + ".txt"},
        {"255 bytes without a dot", QByteArray(255, 'b')},
        {"255 bytes of Chinese", QByteArray("文").repeated(85)},
    };
    for (const auto& file : files) {
        QTest::addRow("%s, dropped as a path", file.row)
            << file.name << Kind::File << Payload::Path << true;
        QTest::addRow("%s, dropped as a file URL", file.row)
            << file.name << Kind::File << Payload::FileUrl << true;
    }
    // Qt keeps file names as text; bytes that are no UTF-8 cannot come back from it.
    QTest::newRow("not valid UTF-8, as a file URL")
        << QByteArray("bad\xff\xfe.txt") << Kind::File << Payload::FileUrl << false;
    QTest::newRow("not valid UTF-8, as a path")
        << QByteArray("bad\xff\xfe.txt") << Kind::File << Payload::Path << false;
    QTest::newRow("symbolic link loop")
        << QByteArray("loop") << Kind::LinkLoop << Payload::Path << false;
    QTest::newRow("dangling symbolic link")
        << QByteArray("dangling") << Kind::DanglingLink << Payload::Path << false;
    QTest::newRow("FIFO") << QByteArray("fifo") << Kind::Fifo << Payload::Path << false;
    QTest::newRow("FIFO named like a shortcut")
        << QByteArray("fifo.lnk") << Kind::Fifo << Payload::FileUrl << false;
}

void TestHostileNames::storedAndLaunchedExactlyOrRefused()
{
    QFETCH(QByteArray, name);
    QFETCH(Kind, kind);
    QFETCH(Payload, payload);
    QFETCH(bool, stored);

    const QByteArray in = QFile::encodeName(m_dir->filePath(QStringLiteral("in")));
    const QByteArray bytes = in + '/' + name;
    switch (kind) {
    case Kind::File: {
        FILE* file = std::fopen(bytes.constData(), "wb");
        QVERIFY(file);
        std::fputs("hostile name\n", file);
        std::fclose(file);
        break;
    }
    case Kind::Fifo:
        QCOMPARE(::mkfifo(bytes.constData(), 0600), 0);
        break;
    case Kind::LinkLoop:
        QCOMPARE(::symlink("loop2", bytes.constData()), 0);
        QCOMPARE(::symlink(name.constData(), (in + "/loop2").constData()), 0);
        break;
    case Kind::DanglingLink:
        QCOMPARE(::symlink("nowhere", bytes.constData()), 0);
        break;
    }

    // What a file manager hands over: the path as text, or its file URL with every byte that
    // needs it percent-encoded (built from the bytes, so nothing is lost on the way).
    const QString path = QFile::decodeName(bytes);
    const QString text =
        payload == Payload::Path
            ? path
            : QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
    platform::Shell& shell = platform::systemShell();
    const QString dropped = shell.dropPayload(text);

    std::optional<Item> item;
    try {
        item = intake::writetosqlite(*m_db, dropped, 1);
    } catch (const OndrelError& e) {
        // A refusal may also be an error the drop handler stops on; it must store nothing.
        qInfo("refused with: %s", e.what());
    }
    const QList<Item> all = m_db->SceashLineNext(QString());
    if (!stored) {
        QVERIFY(!item);
        QVERIFY(all.isEmpty());
        QVERIFY(picturesBelow().isEmpty());
        return;
    }

    QVERIFY(item);
    QCOMPARE(all, QList<Item>{*item});
    QCOMPARE(QFile::encodeName(item->filepath), bytes);
    QCOMPARE(item->type, ItemType::File);
    const QString fileName = QFile::decodeName(name);
    QCOMPARE(item->name, fileName.left(fileName.indexOf(QLatin1Char('.'))));

    // The picture lies in the container's own folder, and nowhere else is one.
    QVERIFY2(item->icon.startsWith(QStringLiteral("./skn/images/1/")), qPrintable(item->icon));
    QVERIFY(!item->icon.mid(15).contains(QLatin1Char('/')));
    QCOMPARE(picturesBelow(), QStringList{QStringLiteral("prog/") + item->icon.mid(2)});
    QCOMPARE(QImage(item->icon).size(), QSize(48, 48));

    platform::LaunchResult launched = shell.launch(item->filepath);
    QTRY_VERIFY(launched.isSettled());
    QVERIFY2(launched.isStarted(), qPrintable(launched.reason()));
    const QString record = m_dir->filePath(QStringLiteral("record"));
    QTRY_VERIFY(QFile::exists(record));
    QFile recorded(record);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = recorded.readAll().split('\0');
    // The working folder, then exactly one argument: the file's URL, naming the same bytes.
    QCOMPARE(fields.size(), 3);
    const QUrl url(QString::fromUtf8(fields[1]), QUrl::StrictMode);
    QVERIFY2(url.isLocalFile(), fields[1].constData());
    QCOMPARE(QFile::encodeName(url.toLocalFile()), bytes);
    // Nothing ran the name through a shell.
    for (const char* marker : {"home/pwned", "home/pwned2", "prog/pwned", "prog/pwned2"})
        QVERIFY(!QFile::exists(m_dir->filePath(QString::fromLatin1(marker))));
}

QTEST_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
