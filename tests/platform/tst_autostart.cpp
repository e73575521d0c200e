// Tests platform/autostart*.cpp: the entry that starts the launcher at login, its quoting, and
// the file or value as the only state.
#include "envoverride.h"
#include "platform/autostart.h"
#include "platform/desktopentry.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::Autostart;

namespace {

QString execLine(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Run value: a Windows path in quotes, read back by its first word.
    void runCommand_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << u"C:\\Ondrel\\ondrel.exe"_s;
        QTest::newRow("blanks") << u"C:\\Program Files\\Ondrel x\\ondrel.exe"_s;
        QTest::newRow("non-ASCII and percent") << u"D:\\启动器 100%\\ondrel.exe"_s;
    }
    void runCommand()
    {
        QFETCH(QString, program);
        const QString command = platform::runCommand(program);
        QCOMPARE(command, u'"' + program + u"\" --autostart"_s);
        QCOMPARE(platform::runProgram(command), program);
        // Values written by hand or by other tools: unquoted, or with blanks around.
        QCOMPARE(platform::runProgram(u"  C:\\x\\ondrel.exe --autostart"_s),
                 u"C:\\x\\ondrel.exe"_s);
        QCOMPARE(platform::runProgram(u"C:\\x\\ondrel.exe"_s), u"C:\\x\\ondrel.exe"_s);
    }

#ifdef Q_OS_WIN
    // The value under a key of the test's own, with the file-name comparison of Windows.
    void runValue()
    {
        const QString key = u"HKEY_CURRENT_USER\\Software\\Ondrel tests\\Run"_s;
        QSettings(key, QSettings::NativeFormat).remove(QString());
        const Autostart autostart(u"C:/Program Files/Ondrel/ondrel.exe"_s, key);
        QVERIFY(!autostart.isOn());
        QVERIFY(autostart.setOn(true));
        QSettings run(key, QSettings::NativeFormat);
        QCOMPARE(run.value(u"Ondrel"_s).toString(),
                 u"\"C:\\Program Files\\Ondrel\\ondrel.exe\" --autostart"_s);
        QVERIFY(Autostart(u"c:/program files/ondrel/ONDREL.EXE"_s, key).isOn());
        // Another copy's value stays.
        const Autostart other(u"D:/Other/ondrel.exe"_s, key);
        QVERIFY(!other.isOn());
        QVERIFY(other.setOn(false));
        QVERIFY(autostart.isOn());
        QVERIFY(autostart.setOn(false));
        QVERIFY(!QSettings(key, QSettings::NativeFormat).contains(u"Ondrel"_s));
        QVERIFY(!autostart.isOn());
        QSettings(key, QSettings::NativeFormat).remove(QString());
    }
#else
    // The Exec line as written, for program paths that need each of the quoting rules; the
    // file passes the desktop-entry validator and reads back as the same program.
    void entryForProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec"); // the line in the file, string escapes included
        QTest::newRow("plain path, no quotes")
            << u"/opt/ondrel/ondrel"_s << u"/opt/ondrel/ondrel --autostart"_s;
        QTest::newRow("blank in a folder name")
            << u"/home/a b/ondrel"_s << u"\"/home/a b/ondrel\" --autostart"_s;
        QTest::newRow("double quote")
            << u"/opt/say \"hi\"/ondrel"_s << u"\"/opt/say \\\\\"hi\\\\\"/ondrel\" --autostart"_s;
        QTest::newRow("dollar and backtick")
            << u"/opt/$HOME`x`/ondrel"_s << u"\"/opt/\\\\$HOME\\\\`x\\\\`/ondrel\" --autostart"_s;
        QTest::newRow("percent without other reserved characters")
            << u"/opt/100%/ondrel"_s << u"/opt/100%%/ondrel --autostart"_s;
        QTest::newRow("percent that looks like a field code")
            << u"/opt/%f x/ondrel"_s << u"\"/opt/%%f x/ondrel\" --autostart"_s;
        QTest::newRow("backslash")
            << u"/opt/a\\b/ondrel"_s << u"\"/opt/a\\\\\\\\b/ondrel\" --autostart"_s;
        QTest::newRow("single quote, semicolon, hash and brackets")
            << u"/opt/it's;#(1)/ondrel"_s << u"\"/opt/it's;#(1)/ondrel\" --autostart"_s;
        QTest::newRow("tab") << u"/opt/a\tb/ondrel"_s << u"\"/opt/a\\tb/ondrel\" --autostart"_s;
        QTest::newRow("non-ASCII folder")
            << u"/home/用户/启动器/ondrel"_s << u"/home/用户/启动器/ondrel --autostart"_s;
        QTest::newRow("non-ASCII with a blank")
            << u"/home/Zoë Ü/ondrel"_s << u"\"/home/Zoë Ü/ondrel\" --autostart"_s;
    }
    void entryForProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QTemporaryDir config;
        const Autostart autostart(program, config.filePath(u"autostart"_s));
        QVERIFY(!autostart.isOn());
        QString error;
        QVERIFY2(autostart.setOn(true, &error), qPrintable(error));
        const QString path = config.filePath(u"autostart/ondrel.desktop"_s);
        const QFileInfo written(path);
        QVERIFY(written.isFile());
        QVERIFY(!written.isSymLink());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray entry = file.readAll();
        QCOMPARE(execLine(entry), exec);
        // Read back by the desktop-entry rules: the whole path, then the argument.
        const auto parsed = platform::DesktopEntry::parse(entry);
        QVERIFY(parsed);
        QCOMPARE(platform::splitExec(parsed->value(u"Exec"_s)),
                 std::optional(QStringList{program, u"--autostart"_s}));
        QVERIFY(autostart.isOn());

        const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {path});
        QVERIFY(validate.waitForFinished(30000));
        const QString said = QString::fromUtf8(validate.readAll());
        QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0,
                 qPrintable(said));
        QVERIFY2(!said.contains(u"error"_s), qPrintable(said));
    }

    void lineEndInPathIsRefused()
    {
        QTemporaryDir config;
        const Autostart autostart(u"/opt/a\nb/ondrel"_s, config.filePath(u"autostart"_s));
        QString error;
        QVERIFY(!autostart.setOn(true, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(config.filePath(u"autostart/ondrel.desktop"_s)));
        QVERIFY(!autostart.isOn());
    }

    // What the menu shows is what the file says now, however it got so.
    void stateIsTheFile_data()
    {
        QTest::addColumn<QByteArray>("entry"); // empty: no file
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("removedWhenTurnedOff");
        const QByteArray ours = "[Desktop Entry]\nType=Application\nName=Ondrel\n"
                                "Exec=/opt/ondrel/ondrel --autostart\n";
        QTest::newRow("no file") << QByteArray() << false << false;
        QTest::newRow("ours") << ours << true << true;
        QTest::newRow("ours, started without the argument")
            << QByteArray("[Desktop Entry]\nExec=\"/opt/ondrel/ondrel\"\n") << true << true;
        QTest::newRow("ours, hidden (turned off by the desktop)") << ours + "Hidden=true\n"
                                                                  << false << true;
        QTest::newRow("ours, turned off in GNOME's startup settings")
            << ours + "X-GNOME-Autostart-enabled=false\n"
            << false << true;
        QTest::newRow("another copy of the launcher")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/ondrel --autostart\n") << false << false;
        QTest::newRow("unusable Exec")
            << QByteArray("[Desktop Entry]\nExec=\"/opt/ondrel/ondrel\n") << false << false;
        QTest::newRow("not a desktop entry") << QByteArray("just text\n") << false << false;
    }
    void stateIsTheFile()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, on);
        QFETCH(bool, removedWhenTurnedOff);
        QTemporaryDir config;
        const QString folder = config.filePath(u"autostart"_s);
        const QString path = folder + u"/ondrel.desktop"_s;
        QVERIFY(createFolder(folder));
        if (!entry.isEmpty())
            QVERIFY(writeFile(path, entry));
        const Autostart autostart(u"/opt/ondrel/ondrel"_s, folder);
        QCOMPARE(autostart.isOn(), on);
        QVERIFY(autostart.setOn(false));
        QCOMPARE(QFileInfo::exists(path), !entry.isEmpty() && !removedWhenTurnedOff);
        QVERIFY(!autostart.isOn());
        // Turned on, the file is ours whatever was there.
        QVERIFY(autostart.setOn(true));
        QVERIFY(autostart.isOn());
    }

    // A link at the entry's place is replaced by a file, never written through.
    void linkIsReplacedByAFile()
    {
        QTemporaryDir config;
        const QString folder = config.filePath(u"autostart"_s);
        QVERIFY(createFolder(folder));
        const QString target = config.filePath(u"elsewhere.desktop"_s);
        const QByteArray other = "[Desktop Entry]\nExec=/usr/bin/other\n";
        QVERIFY(writeFile(target, other));
        const QString path = folder + u"/ondrel.desktop"_s;
        QVERIFY(QFile::link(target, path));
        const Autostart autostart(u"/opt/ondrel/ondrel"_s, folder);
        QVERIFY(autostart.setOn(true));
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(autostart.isOn());
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), other);
    }

    void folderIsCreated()
    {
        QTemporaryDir config;
        const QString folder = config.filePath(u"new/config/autostart"_s);
        const Autostart autostart(u"/opt/ondrel/ondrel"_s, folder);
        QVERIFY(autostart.setOn(true));
        QVERIFY(QFileInfo(folder + u"/ondrel.desktop"_s).isFile());
    }

    void folderThatCannotBeMadeIsReported()
    {
        QTemporaryDir config;
        // A file where the folder should be.
        const QString folder = config.filePath(u"autostart"_s);
        QVERIFY(writeFile(folder));
        const Autostart autostart(u"/opt/ondrel/ondrel"_s, folder);
        QString error;
        QVERIFY(!autostart.setOn(true, &error));
        QVERIFY(error.contains(QDir::toNativeSeparators(folder)));
        QVERIFY(!autostart.isOn());
    }

    void standardPlace_data()
    {
        QTest::addColumn<QByteArray>("configHome"); // null: unset
        QTest::addColumn<QString>("expected");      // relative to the home folder when not absolute
        QTest::newRow("set") << QByteArray("/tmp/cfg") << u"/tmp/cfg/autostart"_s;
        QTest::newRow("unset") << QByteArray() << u".config/autostart"_s;
        QTest::newRow("empty") << QByteArray("") << u".config/autostart"_s;
        QTest::newRow("relative is ignored") << QByteArray("cfg") << u".config/autostart"_s;
    }
    void standardPlace()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        const EnvOverride env("XDG_CONFIG_HOME", configHome);
        const QString full =
            QDir::isAbsolutePath(expected) ? expected : QDir::homePath() + u'/' + expected;
        QCOMPARE(Autostart::standardPlace(), full);
    }
#endif
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
