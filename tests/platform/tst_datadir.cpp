// Tests platform/datadir.cpp.
// Where the launcher keeps its data: beside the program in a build or portable folder, in the
// user's own folder for a standard installation (on Windows, the installer's folder) or a
// program folder that cannot be written.
#include "envoverride.h"
#include "platform/datadir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Reason = platform::DataLocation::Reason;
Q_DECLARE_METATYPE(platform::DataLocation::Reason)

class TestDataDir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void locations_data()
    {
        QTest::addColumn<QString>("programDir"); // relative to a scratch folder
        // The file a layout is known by (a desktop entry; on Windows the installer's
        // ondrel-installed.txt), made relative to the scratch folder when given.
        QTest::addColumn<QString>("desktopEntry");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<bool>("database"); // a line.db lies beside the program

        QTest::newRow("build folder") << u"build"_s << QString() << Reason::BesideProgram << false;
        QTest::newRow("portable folder with its desktop entry beside it")
            << u"ondrel"_s << u"ondrel/org.ondrel.Ondrel.desktop"_s << Reason::BesideProgram
            << false;
#ifdef Q_OS_WIN
        QTest::newRow("bin of a prefix: still portable on Windows")
            << u"prefix/bin"_s << u"prefix/share/applications/org.ondrel.Ondrel.desktop"_s
            << Reason::BesideProgram << false;
        QTest::newRow("installer's folder")
            << u"Programs/Ondrel"_s << u"Programs/Ondrel/ondrel-installed.txt"_s
            << Reason::InstalledLayout << false;
        // An old portable folder copied into the installer's place keeps its data.
        QTest::newRow("installer's folder with a line.db beside the program")
            << u"Programs/Ondrel"_s << u"Programs/Ondrel/ondrel-installed.txt"_s
            << Reason::BesideProgram << true;
        QTest::newRow("portable folder unpacked where the installer would put it")
            << u"Programs/Ondrel"_s << QString() << Reason::BesideProgram << false;
        QTest::newRow("installer's file in the folder above the program")
            << u"Programs/Ondrel/portable"_s << u"Programs/Ondrel/ondrel-installed.txt"_s
            << Reason::BesideProgram << false;
#else
        QTest::newRow("standard installation")
            << u"prefix/bin"_s << u"prefix/share/applications/org.ondrel.Ondrel.desktop"_s
            << Reason::InstalledLayout << false;
        // Installed before the entry took the application ID's name: its data stays put.
        QTest::newRow("standard installation made with the entry's older name")
            << u"prefix/bin"_s << u"prefix/share/applications/ondrel.desktop"_s
            << Reason::InstalledLayout << false;
        QTest::newRow("an entry of another program in the prefix")
            << u"prefix/bin"_s << u"prefix/share/applications/org.ondrel.Other.desktop"_s
            << Reason::BesideProgram << false;
        // The user's data is where it is, whatever the layout says.
        QTest::newRow("standard installation with a line.db beside the program")
            << u"prefix/bin"_s << u"prefix/share/applications/org.ondrel.Ondrel.desktop"_s
            << Reason::BesideProgram << true;
#endif
        QTest::newRow("a bin folder that is no installation")
            << u"tools/bin"_s << QString() << Reason::BesideProgram << false;
        QTest::newRow("an installation's entry, but the program is not in its bin")
            << u"prefix/libexec"_s << u"prefix/share/applications/org.ondrel.Ondrel.desktop"_s
            << Reason::BesideProgram << false;
    }
    void locations()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, desktopEntry);
        QFETCH(Reason, reason);
        QFETCH(bool, database);
        QTemporaryDir scratch;
        const QDir root(scratch.path());
        QVERIFY(root.mkpath(programDir));
        if (database) {
            QFile file(root.filePath(programDir + u"/line.db"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (!desktopEntry.isEmpty()) {
            QVERIFY(root.mkpath(QFileInfo(desktopEntry).path()));
            QFile entry(root.filePath(desktopEntry));
            QVERIFY(entry.open(QIODevice::WriteOnly));
        }
        const EnvOverride dataHome("XDG_DATA_HOME", QFile::encodeName(root.filePath(u"data"_s)));

        const platform::DataLocation location = platform::dataLocation(root.filePath(programDir));

        QCOMPARE(location.reason, reason);
        QVERIFY(!location.readOnly);
        if (reason == Reason::BesideProgram) {
            QCOMPARE(location.folder, root.filePath(programDir));
        } else {
#ifdef Q_OS_WIN
            // The user's local application data, as Windows names it for the user.
            QCOMPARE(location.folder,
                     QDir(QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")))
                         .filePath(u"ondrel"_s));
#else
            QCOMPARE(location.folder, root.filePath(u"data/ondrel"_s));
#endif
        }
        // What --version prints names the layout that chose the folder.
        if (reason == Reason::InstalledLayout)
            QVERIFY(platform::describe(location).endsWith(
                u"(the user's own: an installed launcher)"_s));
        // Deciding writes nothing: the write probe leaves no file behind.
        QStringList entries =
            QDir(root.filePath(programDir))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QStringList expected = (desktopEntry.startsWith(programDir + u'/')
                                    ? QStringList{QFileInfo(desktopEntry).fileName()}
                                    : QStringList()) +
                               (database ? QStringList{u"line.db"_s} : QStringList());
        entries.sort();
        expected.sort();
        QCOMPARE(entries, expected);
    }

    // A folder in which no file can be made (not even by root): the user's own folder.
    void unwritableProgramFolder()
    {
#ifdef Q_OS_LINUX
        QTemporaryDir scratch;
        const EnvOverride dataHome("XDG_DATA_HOME", QFile::encodeName(scratch.path()));
        const platform::DataLocation location = platform::dataLocation(u"/proc/self"_s);
        QCOMPARE(location.reason, Reason::ReadOnlyProgram);
        QCOMPARE(location.folder, scratch.filePath(u"ondrel"_s));
        QVERIFY(platform::describe(location).contains(u"cannot be written"_s));
#else
        QSKIP("needs a folder that refuses every writer");
#endif
    }
};

QTEST_GUILESS_MAIN(TestDataDir)
#include "tst_datadir.moc"
