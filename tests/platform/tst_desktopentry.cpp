// Tests platform/desktopentry.cpp: reading desktop entries and building their commands.
#include "platform/desktopentry.h"

#include <QTest>

using platform::DesktopEntry;
using platform::splitExec;

// Feeds tables of sample text to the desktop entry reader and compares what comes back. The slots
// follow a command along its way: parse() takes the bytes of a file, value() and localizedValue()
// read keys from it, splitExec() cuts the Exec value into arguments, and entryCommand() joins
// these steps and puts a terminal in front when the entry asks for one. No slot reads a real file,
// the environment or the installed programs, as all of that is passed in. The slots share no state
// and can run in any order.
class TestDesktopEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row added there. Renaming one of the pair without the other breaks the link, and QFETCH then
    // finds no data.
    void splitExec_data();
    void splitExec();
    void splitExecRejects_data();
    void splitExecRejects();
    void localizedName_data();
    void localizedName();
    void values_data();
    void values();
    void notAnEntry_data();
    void notAnEntry();
    void entryCommand_data();
    void entryCommand();
    void entryCommandFails_data();
    void entryCommandFails();
};

namespace {

// The programs this machine has, for the command builder's look-up: a name found gets the
// folder /usr/bin, any other name is missing.
QString findIn(const QStringList& installed, const QString& name)
{
    // An empty result is how the look-up says "not installed". With htop in the list, "htop" gives
    // "/usr/bin/htop", while "no-such-terminal" gives an empty string.
    return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

// Supplies the group header and the type, so a row lists only the keys it is about. Each key line
// in the argument has to bring its own line feed, because further lines may be appended to it.
DesktopEntry entryWith(const QString& lines)
{
    // Both halves are turned into UTF-8 before they are joined, since parse() takes the raw bytes
    // of a file and not decoded text.
    const auto entry = DesktopEntry::parse(
        QStringLiteral("[Desktop Entry]\nType=Application\n").toUtf8() + lines.toUtf8());
    // A text that does not parse gives a default entry instead of ending the test here: QVERIFY
    // returns without a value, so it cannot stand in a function that returns one.
    return entry ? *entry : DesktopEntry();
}

} // namespace

// Raw string literals keep the rows readable: what stands between R"( and )" is exactly what the
// splitter receives, with no C++ escapes in between.
void TestDesktopEntry::splitExec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("program alone")
        << QStringLiteral("gedit") << QStringList{QStringLiteral("gedit")};
    QTest::newRow("runs of blanks and tabs")
        << QStringLiteral("  /usr/bin/app \t -a   b  ")
        << QStringList{QStringLiteral("/usr/bin/app"), QStringLiteral("-a"), QStringLiteral("b")};
    QTest::newRow("double quotes keep blanks")
        << QStringLiteral(R"("/opt/My App/run" "two words")")
        << QStringList{QStringLiteral("/opt/My App/run"), QStringLiteral("two words")};
    // Inside double quotes a backslash is dropped before a double quote, a backtick, a dollar sign
    // or another backslash, and the character after it is taken literally. So "\$HOME" gives $HOME
    // as plain text, not the value of a variable.
    QTest::newRow("escapes inside quotes")
        << QStringLiteral(R"(app "say \"hi\"" "\`cmd\`" "\$HOME" "back\\slash")")
        << QStringList{QStringLiteral("app"), QStringLiteral(R"(say "hi")"),
                       QStringLiteral("`cmd`"), QStringLiteral("$HOME"),
                       QStringLiteral(R"(back\slash)")};
    // The P and the a after these backslashes are not among the characters that can be escaped, so
    // both the backslash and the letter stay. Dropping the backslash would ruin Windows paths
    // handed to wine.
    QTest::newRow("other backslashes inside quotes stay")
        << QStringLiteral(R"(wine "C:\Program Files\a.exe")")
        << QStringList{QStringLiteral("wine"), QStringLiteral(R"(C:\Program Files\a.exe)")};
    // A quote does not begin or end an argument, a blank outside quotes does. The text before,
    // inside and after the quotes therefore forms one argument, "--title=A Bc".
    QTest::newRow("quotes join the text around them")
        << QStringLiteral(R"(app --title="A B"c)")
        << QStringList{QStringLiteral("app"), QStringLiteral("--title=A Bc")};
    // The quotes alone make an argument here, even with nothing in them. Compare the quoted field
    // code further down, which leaves no argument behind.
    QTest::newRow("empty quoted argument is kept")
        << QStringLiteral(R"(app "" x)")
        << QStringList{QStringLiteral("app"), QString(), QStringLiteral("x")};
    // Between single quotes nothing is special: the double quotes, $1 and the two characters \n
    // all reach sh unchanged, as one argument.
    QTest::newRow("single quotes are literal")
        << QStringLiteral(R"(sh -c 'echo "$1" \n')")
        << QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral(R"(echo "$1" \n)")};
    QTest::newRow("backslash outside quotes escapes one character")
        << QStringLiteral(R"(app a\ b)")
        << QStringList{QStringLiteral("app"), QStringLiteral("a b")};
    // No shell takes part in splitting, so only blanks separate: "a;b" stays one argument, and the
    // lone & is passed on as an argument of its own.
    QTest::newRow("shell characters are plain text")
        << QStringLiteral("app a;b c|d >e $(f) `g` &")
        << QStringList{QStringLiteral("app"), QStringLiteral("a;b"),  QStringLiteral("c|d"),
                       QStringLiteral(">e"),  QStringLiteral("$(f)"), QStringLiteral("`g`"),
                       QStringLiteral("&")};
    // An argument made up of a field code alone is removed whole. Leaving an empty string for each
    // of the four codes would hand the program four arguments it was not meant to get.
    QTest::newRow("file and URL field codes disappear")
        << QStringLiteral("app %f %F %u %U -x")
        << QStringList{QStringLiteral("app"), QStringLiteral("-x")};
    QTest::newRow("icon, name and location codes disappear")
        << QStringLiteral("app %i %c %k") << QStringList{QStringLiteral("app")};
    QTest::newRow("deprecated codes disappear")
        << QStringLiteral("app %d %D %n %N %v %m") << QStringList{QStringLiteral("app")};
    // Here only the code itself is cut out and the rest of the argument stays: "--open=%u" becomes
    // "--open=" and "--tag=%c!" becomes "--tag=!".
    QTest::newRow("field code inside an argument")
        << QStringLiteral("app --open=%u --tag=%c!")
        << QStringList{QStringLiteral("app"), QStringLiteral("--open="), QStringLiteral("--tag=!")};
    QTest::newRow("quoted field code disappears")
        << QStringLiteral(R"(app "%U")") << QStringList{QStringLiteral("app")};
    // The pair is used up as one percent sign and its result is not looked at again. "%%f"
    // therefore gives the text "%f" and not the field code %f, which would vanish.
    QTest::newRow("double percent is one percent sign")
        << QStringLiteral(R"(app 100%% "50%%" %%f)")
        << QStringList{QStringLiteral("app"), QStringLiteral("100%"), QStringLiteral("50%"),
                       QStringLiteral("%f")};
    QTest::newRow("non-ASCII program and arguments")
        << QStringLiteral("/opt/工具/启动 文档.txt")
        << QStringList{QStringLiteral("/opt/工具/启动"), QStringLiteral("文档.txt")};
}

void TestDesktopEntry::splitExec()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, expected);
    QString error;
    // The qualifier is needed: inside this class the plain name splitExec means the test slot,
    // which hides the function brought in by the using declaration.
    const auto arguments = platform::splitExec(exec, &error);
    // Has to come before the dereference below, which needs a result to be present. On failure it
    // ends the row and prints the splitter's own message.
    QVERIFY2(arguments, qPrintable(error));
    QCOMPARE(*arguments, expected);
}

// These rows carry no expected text. The test asks for a refusal and for some message, so the
// wording can change without touching the table.
void TestDesktopEntry::splitExecRejects_data()
{
    QTest::addColumn<QString>("exec");
    QTest::newRow("unterminated double quote") << QStringLiteral(R"(app "open)");
    // The backslash turns the last quote into an ordinary character, so the argument opened before
    // "open" is still open when the line ends.
    QTest::newRow("quote closed only by an escape") << QStringLiteral(R"(app "open\")");
    QTest::newRow("unterminated single quote") << QStringLiteral("app 'open");
    QTest::newRow("trailing backslash") << QStringLiteral("app \\");
    QTest::newRow("unknown field code") << QStringLiteral("app %x");
    QTest::newRow("lone percent sign at the end") << QStringLiteral("app 5%");
    QTest::newRow("empty line") << QString();
    QTest::newRow("blanks only") << QStringLiteral(" \t ");
    // %U is removed as in the accepted rows, but here nothing is left that could be the program.
    QTest::newRow("field codes only") << QStringLiteral("%U");
    // The empty quoted argument is kept and comes first, so it is the program. The line is refused
    // rather than moving on and running "arg".
    QTest::newRow("empty program") << QStringLiteral(R"("" arg)");
}

void TestDesktopEntry::splitExecRejects()
{
    QFETCH(QString, exec);
    QString error;
    QVERIFY(!platform::splitExec(exec, &error));
    // The string starts out empty, so any text in it must have come from the call that refused the
    // line.
    QVERIFY(!error.isEmpty());
}

// The expected names refer to the one sample file in localizedName(). Each locale is picked so
// that its best match there differs from the next best one.
void TestDesktopEntry::localizedName_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("language and country") << QStringLiteral("zh_CN") << QStringLiteral("简体");
    QTest::newRow("encoding is ignored") << QStringLiteral("zh_CN.UTF-8") << QStringLiteral("简体");
    // The file has no Name[zh_SG], so the country is dropped and Name[zh] answers. Name[zh_CN]
    // must not be taken merely because the language is the same.
    QTest::newRow("other country falls back to the language")
        << QStringLiteral("zh_SG") << QStringLiteral("中文");
    QTest::newRow("modifier with country wins")
        << QStringLiteral("sr_RS@latin") << QStringLiteral("Latinica RS");
    // Neither sr_ME@latin nor sr_ME is in the file. Name[sr@latin] is then chosen over Name[sr],
    // which keeps the script the user asked for.
    QTest::newRow("modifier without a country entry")
        << QStringLiteral("sr_ME@latin") << QStringLiteral("Latinica");
    QTest::newRow("country without the modifier")
        << QStringLiteral("sr_RS") << QStringLiteral("Ћирилица RS");
    QTest::newRow("unknown language gives the plain name")
        << QStringLiteral("de_DE") << QStringLiteral("Plain");
    QTest::newRow("C locale gives the plain name")
        << QStringLiteral("C") << QStringLiteral("Plain");
}

void TestDesktopEntry::localizedName()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The plain name stands first and the most specific one last, so a reader that stopped at the
    // first Name key would fail most rows. The literals are passed to parse() as bytes.
    const QByteArray file = "[Desktop Entry]\n"
                            "Name=Plain\n"
                            "Name[zh]=中文\n"
                            "Name[zh_CN]=简体\n"
                            "Name[sr]=Ћирилица\n"
                            "Name[sr_RS]=Ћирилица RS\n"
                            "Name[sr@latin]=Latinica\n"
                            "Name[sr_RS@latin]=Latinica RS\n";
    const auto entry = DesktopEntry::parse(file);
    QVERIFY(entry);
    QCOMPARE(entry->localizedValue(QStringLiteral("Name"), locale), expected);
}

void TestDesktopEntry::values_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("string escapes")
        << QByteArray("[Desktop Entry]\nComment=a\\sb\\tc\\nd\\re\\\\f\n")
        << QStringLiteral("Comment") << QStringLiteral("a b\tc\nd\re\\f");
    QTest::newRow("Exec escapes survive for the splitter")
        << QByteArray("[Desktop Entry]\nExec=app \"\\\\$x\" \"\\\"q\\\"\"\n")
        << QStringLiteral("Exec") << QStringLiteral(R"(app "\$x" "\"q\"")");
    QTest::newRow("blanks around the equals sign")
        << QByteArray("[Desktop Entry]\nName  =  Spaced out\n") << QStringLiteral("Name")
        << QStringLiteral("Spaced out");
    QTest::newRow("CRLF line ends") << QByteArray("[Desktop Entry]\r\nName=Windows\r\nType=App\r\n")
                                    << QStringLiteral("Name") << QStringLiteral("Windows");
    QTest::newRow("comments and blank lines")
        << QByteArray("# made by hand\n\n[Desktop Entry]\n# Name=Commented\nName=Real\n")
        << QStringLiteral("Name") << QStringLiteral("Real");
    // The other groups stand before and after the main one, so both entering and leaving it are
    // checked. The main group has no Exec, and a missing key reads as an empty string.
    QTest::newRow("keys of other groups are not read")
        << QByteArray("[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nName=x\n"
                      "[Desktop Action other]\nExec=also-wrong\n")
        << QStringLiteral("Exec") << QString();
    QTest::newRow("first of a repeated key")
        << QByteArray("[Desktop Entry]\nExec=first\nExec=second\n") << QStringLiteral("Exec")
        << QStringLiteral("first");
    // The line is divided at its first equals sign, and later ones belong to the value.
    QTest::newRow("equals sign inside the value")
        << QByteArray("[Desktop Entry]\nExec=app --x=1\n") << QStringLiteral("Exec")
        << QStringLiteral("app --x=1");
    // The literal is broken before the b because a hex escape takes as many hex digits as follow:
    // "\xfeb" would be read as one number. Each of the two invalid bytes becomes one replacement
    // character.
    QTest::newRow("invalid UTF-8 is replaced, not fatal")
        << QByteArray("[Desktop Entry]\nName=a\xff\xfe"
                      "b\n")
        << QStringLiteral("Name") << QStringLiteral("a\uFFFD\uFFFDb");
    QTest::newRow("last line without a line feed")
        << QByteArray("[Desktop Entry]\nName=end") << QStringLiteral("Name")
        << QStringLiteral("end");
}

void TestDesktopEntry::values()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const auto entry = DesktopEntry::parse(file);
    QVERIFY(entry);
    QCOMPARE(entry->value(key), expected);
}

void TestDesktopEntry::notAnEntry_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("keys without a group") << QByteArray("Name=x\nExec=y\n");
    QTest::newRow("another group only") << QByteArray("[Desktop Action x]\nExec=y\n");
    // The first break is needed because E is a hex digit and would join the escape \x7f. The bytes
    // include a bracket, a line feed and an equals sign, so the parser meets its own syntax among
    // the garbage.
    static const char elf[] = "\x7f"
                              "ELF\x02\x01\x01\0\0\0[\0\n=";
    // The length is given because the array contains NULs: without it the byte array would end at
    // the first one, after 7 of the 14 bytes. The 1 taken off is the NUL that ends the literal.
    QTest::newRow("binary garbage") << QByteArray(elf, sizeof elf - 1);
}

void TestDesktopEntry::notAnEntry()
{
    QFETCH(QByteArray, file);
    QVERIFY(!DesktopEntry::parse(file));
}

// Terminal=true runs the command in the user's terminal emulator: $TERMINAL when it is set and
// installed, else x-terminal-emulator, each given "-e" and then the command.
void TestDesktopEntry::entryCommand_data()
{
    QTest::addColumn<QString>("lines");    // the entry's keys besides its type
    QTest::addColumn<QString>("terminal"); // the value of $TERMINAL; empty: unset
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("command"); // the program, then its arguments

    // Everything the rows look up by a usable name is installed, so the outcome depends on the
    // Terminal key and $TERMINAL alone.
    const QStringList usual{QStringLiteral("htop"), QStringLiteral("x-terminal-emulator"),
                            QStringLiteral("kitty")};
    const QString htop = QStringLiteral("Exec=htop --tree %U\n");
    // The program appears with the folder found by the look-up, and %U has vanished as it does in
    // the splitter.
    const QStringList direct{QStringLiteral("/usr/bin/htop"), QStringLiteral("--tree")};
    const QStringList inDebians =
        QStringList{QStringLiteral("/usr/bin/x-terminal-emulator"), QStringLiteral("-e")} + direct;
    const QStringList inKitty =
        QStringList{QStringLiteral("/usr/bin/kitty"), QStringLiteral("-e")} + direct;

    QTest::newRow("no Terminal key, $TERMINAL unset") << htop << QString() << usual << direct;
    QTest::newRow("no Terminal key, $TERMINAL set")
        << htop << QStringLiteral("kitty") << usual << direct;
    QTest::newRow("Terminal=false, $TERMINAL unset")
        << htop + QStringLiteral("Terminal=false\n") << QString() << usual << direct;
    QTest::newRow("Terminal=false, $TERMINAL set")
        << htop + QStringLiteral("Terminal=false\n") << QStringLiteral("kitty") << usual << direct;
    QTest::newRow("Terminal=true, $TERMINAL unset")
        << htop + QStringLiteral("Terminal=true\n") << QString() << usual << inDebians;
    QTest::newRow("Terminal=true, $TERMINAL set")
        << htop + QStringLiteral("Terminal=true\n") << QStringLiteral("kitty") << usual << inKitty;
    // The named terminal is not in the list, so the look-up returns an empty string and the
    // builder goes on to x-terminal-emulator instead of failing.
    QTest::newRow("Terminal=true, $TERMINAL names a missing program")
        << htop + QStringLiteral("Terminal=true\n") << QStringLiteral("no-such-terminal") << usual
        << inDebians;
    // This path is not in the installed list, where a look-up would report it missing and lead to
    // the fallback. Getting it back unchanged shows that a path is used as given.
    QTest::newRow("Terminal=true, $TERMINAL is a path")
        << htop + QStringLiteral("Terminal=true\n") << QStringLiteral("/opt/term/bin/term") << usual
        << QStringList{QStringLiteral("/opt/term/bin/term"), QStringLiteral("-e")} + direct;
    QTest::newRow("older entry: Terminal=1")
        << htop + QStringLiteral("Terminal=1\n") << QString() << usual << inDebians;
    // The command follows "-e" as separate arguments, not as one joined string, so "a b" is not
    // split again by the terminal's side. The doubled percent sign is already reduced to one.
    QTest::newRow("quoted arguments stay whole inside the terminal")
        << QStringLiteral("Exec=htop \"a b\" 100%%\nTerminal=true\n") << QString() << usual
        << QStringList{QStringLiteral("/usr/bin/x-terminal-emulator"), QStringLiteral("-e"),
                       QStringLiteral("/usr/bin/htop"), QStringLiteral("a b"),
                       QStringLiteral("100%")};
    QTest::newRow("program given by its path")
        << QStringLiteral("Exec=/opt/tool/run\nTerminal=true\n") << QString() << usual
        << QStringList{QStringLiteral("/usr/bin/x-terminal-emulator"), QStringLiteral("-e"),
                       QStringLiteral("/opt/tool/run")};
}

void TestDesktopEntry::entryCommand()
{
    QFETCH(QString, lines);
    QFETCH(QString, terminal);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, command);
    QString error;
    // The value of $TERMINAL and the program look-up are parameters, so the result does not depend
    // on the machine running the test.
    const auto built = platform::entryCommand(
        entryWith(lines), terminal,
        [&installed](const QString& name) { return findIn(installed, name); }, &error);
    QVERIFY2(built, qPrintable(error));
    QCOMPARE(QStringList{built->program} + built->arguments, command);
}

void TestDesktopEntry::entryCommandFails_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("error");
    const QStringList all{QStringLiteral("htop"), QStringLiteral("x-terminal-emulator")};
    // Both programs are installed, so the unclosed quote is the only thing that can fail.
    QTest::newRow("unusable Exec") << QStringLiteral("Exec=\"htop\nTerminal=true\n") << QString()
                                   << all << QStringLiteral("启动器文件的 Exec 无法使用");
    QTest::newRow("program missing") << QStringLiteral("Exec=htop\n") << QString() << QStringList{}
                                     << QStringLiteral("找不到程序 htop");
    QTest::newRow("no terminal at all, $TERMINAL unset")
        << QStringLiteral("Exec=htop\nTerminal=true\n") << QString()
        << QStringList{QStringLiteral("htop")}
        << QStringLiteral("找不到终端程序 x-terminal-emulator");
    // When the chosen terminal and the fallback are both missing, the message names the one the
    // user set, kitty, and not x-terminal-emulator.
    QTest::newRow("no terminal at all, $TERMINAL set")
        << QStringLiteral("Exec=htop\nTerminal=true\n") << QStringLiteral("kitty")
        << QStringList{QStringLiteral("htop")} << QStringLiteral("找不到终端程序 kitty");
}

void TestDesktopEntry::entryCommandFails()
{
    QFETCH(QString, lines);
    QFETCH(QString, terminal);
    QFETCH(QStringList, installed);
    QFETCH(QString, error);
    QString reason;
    const auto built = platform::entryCommand(
        entryWith(lines), terminal,
        [&installed](const QString& name) { return findIn(installed, name); }, &reason);
    QVERIFY(!built);
    // Compared word for word, so changing one of these messages in the builder means changing its
    // row too.
    QCOMPARE(reason, error);
}

// Sets up a core application without a GUI, so the tests need no display. The include after it
// brings in the meta-object code of a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
