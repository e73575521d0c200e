// Tests intake/dropqueue.cpp: drops looked up off the GUI thread and stored in the order taken,
// in a real line.db, with slow pages held back by the test server until the test lets them go.
#include "httptestserver.h"
#include "intake/dropqueue.h"
#include "storage/mysqlite.h"
#include "testfiles.h"
#include "tests/support/fakeshell.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

CannedReply titled(const QByteArray& title, bool held = false)
{
    CannedReply reply{200, {}, "<html><head><title>" + title + "</title></head></html>", -1, 0};
    reply.held = held;
    return reply;
}

// What the queue answered for each text, in the order it answered.
struct Answer
{
    QString text;
    DropOutcome outcome;
    bool answered = false;
    bool duringTake = false; // answered inside take()
};

} // namespace

using intake::DropQueue;

class TestDropQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void storedInTheOrderTaken_data();
    void storedInTheOrderTaken();
    void refusedAtOnceByItsForm_data();
    void refusedAtOnceByItsForm();
    void failuresStoreNothing_data();
    void failuresStoreNothing();
    void theEventLoopRunsWhileAPageIsFetched();
    void abandonStopsTheFetchAndStoresNothing();
    void aQueueGoneWhileAPageIsFetched();

private:
    // Takes `text` for category 1; its answer is appended to m_answers.
    void take(DropQueue& queue, const QString& text);
    // Replaces {src} by the folder of dropped files and {n} by the server's port.
    QString expand(QString text, quint16 port = 0) const;
    QStringList storedNames() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MySqlite> m_db;
    std::unique_ptr<FakeShell> m_shell;
    QString m_src;
    QList<Answer> m_answers;    // in the order taken
    QList<qsizetype> m_arrival; // their indexes, in the order answered
};

void TestDropQueue::initTestCase()
{
    qputenv("no_proxy", "*");
    qputenv("NO_PROXY", "*");
}

void TestDropQueue::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<MySqlite>(m_dir->path()); // also enters the folder
    m_shell = std::make_unique<FakeShell>();
    m_src = m_dir->filePath(u"src"_s);
    QVERIFY(createFolder(m_src + u"/Music"_s));
    for (const QString& name : {u"report.txt"_s, u"other.txt"_s})
        QVERIFY(writeFile(m_src + u'/' + name, QByteArray()));
    m_answers.clear();
    m_arrival.clear();
}

void TestDropQueue::cleanup()
{
    m_shell.reset();
    m_db.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

void TestDropQueue::take(DropQueue& queue, const QString& text)
{
    const qsizetype index = m_answers.size();
    m_answers.append({text, DropOutcome::refused(NotStored::NotSaved)});
    auto inside = std::make_shared<bool>(true);
    queue.take(text, 1, std::nullopt, [this, index, inside](const DropOutcome& outcome) {
        Answer& answer = m_answers[index];
        answer.outcome = outcome;
        answer.answered = true;
        answer.duringTake = *inside;
        m_arrival.append(index);
    });
    *inside = false;
}

QString TestDropQueue::expand(QString text, quint16 port) const
{
    return text.replace(u"{src}"_s, m_src).replace(u"{n}"_s, QString::number(port));
}

QStringList TestDropQueue::storedNames() const
{
    QStringList names;
    for (const Item& item : m_db->SelectTableLineNext(1))
        names.append(item.name);
    return names;
}

// Texts are stored in the order they were taken, although the first page answers last: the
// files behind it, found at once, wait for it.
void TestDropQueue::storedInTheOrderTaken_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("iconsOnAnyThread");
    QTest::addColumn<QStringList>("stored");
    const QStringList slowFirst{u"http://127.0.0.1:{n}/slow"_s, u"{src}/report.txt"_s,
                                u"{src}/Music"_s, u"{src}/other.txt"_s};
    const QStringList names{u"Slow page"_s, u"report"_s, u"Music"_s, u"other"_s};
    QTest::newRow("slow page first, icons on the GUI thread") << slowFirst << false << names;
    QTest::newRow("slow page first, icons on the worker") << slowFirst << true << names;
    QTest::newRow("a file whose lookup fails keeps no place")
        << QStringList{u"http://127.0.0.1:{n}/slow"_s, u"{src}/gone.lnk"_s, u"{src}/report.txt"_s}
        << false << QStringList{u"Slow page"_s, u"report"_s};
}

void TestDropQueue::storedInTheOrderTaken()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, iconsOnAnyThread);
    QFETCH(QStringList, stored);
    m_shell->iconsOnAnyThread = iconsOnAnyThread;
    HttpTestServer server({titled("Slow page", true), titled("Slow page")});
    QVERIFY(server.isListening());
    if (texts.join(u' ').contains(u".lnk"_s)) {
        m_shell->failShortcut = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"shortcut|gone"_s));
    }
    DropQueue queue(*m_db);
    QSignalSpy idle(&queue, &DropQueue::idle);

    for (const QString& text : std::as_const(texts))
        take(queue, expand(text, server.port()));
    QTRY_VERIFY(server.holding());
    // Everything behind the held page is found by now, and none of it stored yet.
    QCOMPARE(queue.pending(), int(texts.size()));
    QCOMPARE(storedNames(), QStringList());
    QVERIFY(idle.isEmpty());

    server.release();
    QTRY_COMPARE(idle.size(), 1);
    QCOMPARE(queue.pending(), 0);
    QCOMPARE(storedNames(), stored);
    // Answered in the order taken too, each after it was taken.
    QStringList answeredStored;
    for (qsizetype i = 0; i < m_arrival.size(); ++i) {
        QCOMPARE(m_arrival.at(i), i);
        const Answer& answer = m_answers.at(i);
        QVERIFY(answer.answered && !answer.duringTake);
        if (answer.outcome.item)
            answeredStored.append(answer.outcome.item->name);
    }
    QCOMPARE(m_arrival.size(), texts.size());
    QCOMPARE(answeredStored, stored);
    // Their IDs grow in the order taken: the table keeps the drop order.
    const QList<Item> rows = m_db->SelectTableLineNext(1);
    for (qsizetype i = 1; i < rows.size(); ++i)
        QVERIFY(rows.at(i - 1).ID < rows.at(i).ID);
}

// What cannot become an item by its form is answered inside take(), as the drag source must
// be answered; a shortcut is read first, and answered later.
void TestDropQueue::refusedAtOnceByItsForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<int>("why");
    QTest::newRow("address without a scheme")
        << u"www.example.com"_s << true << int(NotStored::NothingNamed);
    QTest::newRow("plain words") << u"just some words"_s << true << int(NotStored::NothingNamed);
    QTest::newRow("missing path") << u"{src}/no-such.txt"_s << true << int(NotStored::NothingNamed);
    QTest::newRow("missing shortcut")
        << u"{src}/no-such.lnk"_s << false << int(NotStored::ShortcutUnreadable);
}

void TestDropQueue::refusedAtOnceByItsForm()
{
    QFETCH(QString, text);
    QFETCH(bool, atOnce);
    QFETCH(int, why);
    m_shell->failShortcut = true;
    if (!atOnce)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*"_s));
    DropQueue queue(*m_db);

    take(queue, expand(text));
    QTRY_COMPARE(queue.pending(), 0);
    QTRY_VERIFY(m_answers.at(0).answered);
    QCOMPARE(m_answers.at(0).duringTake, atOnce);
    QVERIFY(!m_answers.at(0).outcome.item);
    QCOMPARE(int(m_answers.at(0).outcome.why), why);
    QCOMPARE(storedNames(), QStringList());
}

// A failure found late stores nothing, says why, and the texts after it are stored all the same.
void TestDropQueue::failuresStoreNothing_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("failIcon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("why");
    QTest::newRow("page answers 404")
        << CannedReply{404, {}, "gone", -1, 0} << false << u"http://127.0.0.1:{n}/"_s
        << int(NotStored::PageUnreachable);
    QTest::newRow("page without a title")
        << CannedReply{200, {}, "<p>no title</p>", -1, 0} << false << u"http://127.0.0.1:{n}/"_s
        << int(NotStored::PageWithoutTitle);
    QTest::newRow("file without an icon")
        << CannedReply{} << true << u"{src}/report.txt"_s << int(NotStored::NoIcon);
}

void TestDropQueue::failuresStoreNothing()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, failIcon);
    QFETCH(QString, text);
    QFETCH(int, why);
    HttpTestServer server({reply, reply});
    QVERIFY(server.isListening());
    m_shell->failIcon = failIcon;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*"_s));
    DropQueue queue(*m_db);
    QSignalSpy idle(&queue, &DropQueue::idle);

    take(queue, expand(text, server.port()));
    take(queue, expand(u"{src}/Music"_s));
    QTRY_COMPARE(idle.size(), 1);

    QCOMPARE(m_arrival, (QList<qsizetype>{0, 1}));
    QVERIFY(!m_answers.at(0).outcome.item);
    QCOMPARE(int(m_answers.at(0).outcome.why), why);
    QVERIFY(m_answers.at(1).outcome.item);
    QCOMPARE(storedNames(), QStringList{u"Music"_s});
    // No picture of the failed capture is left behind either.
    QCOMPARE(QDir(u"skn/images/1"_s).entryList({u"report*"_s}), QStringList());
}

// While a page is fetched the GUI thread goes on: its timers fire and it takes more texts.
void TestDropQueue::theEventLoopRunsWhileAPageIsFetched()
{
    HttpTestServer server({titled("Slow page", true), titled("Slow page")});
    QVERIFY(server.isListening());
    DropQueue queue(*m_db);
    QSignalSpy idle(&queue, &DropQueue::idle);
    take(queue, expand(u"http://127.0.0.1:{n}/slow"_s, server.port()));
    QTRY_VERIFY(server.holding());

    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
    tick.start(1);
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(server.holding());
    take(queue, expand(u"{src}/report.txt"_s));
    QCOMPARE(queue.pending(), 2);

    server.release();
    QTRY_COMPARE(idle.size(), 1);
    QCOMPARE(storedNames(), (QStringList{u"Slow page"_s, u"report"_s}));
}

// The launcher closes while a page is fetched: the fetch is given up and nothing is stored.
void TestDropQueue::abandonStopsTheFetchAndStoresNothing()
{
    HttpTestServer server({titled("Never stored", true), titled("Never stored")});
    QVERIFY(server.isListening());
    DropQueue queue(*m_db);
    QSignalSpy abandoned(&queue, &DropQueue::lookupAbandoned);
    const QString url = expand(u"http://127.0.0.1:{n}/slow"_s, server.port());
    take(queue, url);
    take(queue, expand(u"{src}/report.txt"_s));
    QTRY_VERIFY(server.holding());

    QVERIFY(queue.abandon(1s));
    QCOMPARE(queue.pending(), 0);
    QTRY_COMPARE(abandoned.size(), 2);
    QCOMPARE(abandoned.at(0).at(0).toString(), url);
    // The page answers after all: nothing of it is stored, and no answer comes.
    server.release();
    QTRY_VERIFY(!server.holding());
    QCOMPARE(storedNames(), QStringList());
    QCOMPARE(m_arrival, QList<qsizetype>());
}

// A queue destroyed while its page is fetched (its window closed) is never called back.
void TestDropQueue::aQueueGoneWhileAPageIsFetched()
{
    HttpTestServer server({titled("Never stored", true), titled("Never stored")});
    QVERIFY(server.isListening());
    bool answered = false;
    {
        DropQueue queue(*m_db);
        queue.take(expand(u"http://127.0.0.1:{n}/slow"_s, server.port()), 1, std::nullopt,
                   [&answered](const DropOutcome&) { answered = true; });
        QTRY_VERIFY(server.holding());
    }
    // The worker lets the fetch go; a later queue is served by the same worker.
    QTRY_VERIFY(!server.holding());
    DropQueue next(*m_db);
    QSignalSpy idle(&next, &DropQueue::idle);
    take(next, expand(u"{src}/report.txt"_s));
    QTRY_COMPARE(idle.size(), 1);
    QVERIFY(!answered);
    QCOMPARE(storedNames(), QStringList{u"report"_s});
}

QTEST_MAIN(TestDropQueue)
#include "tst_dropqueue.moc"
