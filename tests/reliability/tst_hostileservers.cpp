// Tests intake/gettitle.cpp's bounds on hostile servers, and what widgets/line.cpp then stores.
// Hostile web servers behind a dropped web address. Each lookup ends within its time-outs,
// reads at most its body cap, crashes nothing, and what is stored is nothing or a name that
// the tile shows as plain text. The launcher's own bounds (TitleFetchLimits defaults): 10 s to
// connect, 20 s per fetch, 10 redirects, 4 MiB of body per fetch; tests use shorter ones.
#include "core/ondrelerror.h"
#include "drops.h"
#include "hostileserver.h"
#include "httptestserver.h"
#include "intake/gettitle.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QtEndian>

using namespace std::chrono_literals;

namespace {

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A gzip member around the deflate stream of qCompress (which wraps it as zlib data behind a
// 4-byte length): what a server that compresses unasked sends.
QByteArray gzip(const QByteArray& data)
{
    const QByteArray zlib = qCompress(data, 9);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    out += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    char trailer[8];
    qToLittleEndian(crc32(data), trailer);
    qToLittleEndian(quint32(data.size()), trailer + 4);
    return out + QByteArray(trailer, 8);
}

// Enough plain text that the detector has something to go on.
const QByteArray kAsciiBody =
    QByteArray("<p>An ordinary English page with plain text.</p>\n").repeated(20);

QByteArray page(const QByteArray& titleBytes)
{
    return "<html><head><title>" + titleBytes + "</title></head>\n<body>" + kAsciiBody +
           "</body></html>\n";
}

CannedReply reply(const QByteArray& body, const QByteArray& headers = {}, int status = 200)
{
    return {status, headers, body, -1, 0};
}

} // namespace

Q_DECLARE_METATYPE(HostileServer::Behaviour)

class TestHostileServers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lookupEndsWithinItsBounds_data();
    void lookupEndsWithinItsBounds();
    void droppedAddressStoresNothingOrPlainText_data();
    void droppedAddressStoresNothingOrPlainText();
};

void TestHostileServers::initTestCase()
{
    qputenv("no_proxy", "*");
    qputenv("NO_PROXY", "*");
}

void TestHostileServers::lookupEndsWithinItsBounds_data()
{
    QTest::addColumn<HostileServer::Behaviour>("behaviour");
    QTest::addColumn<bool>("found");
    QTest::newRow("endless body, the title near its start")
        << HostileServer::Behaviour::EndlessBody << true;
    QTest::newRow("one byte per second") << HostileServer::Behaviour::OneBytePerSecond << false;
    QTest::newRow("accepts and never answers") << HostileServer::Behaviour::NeverAnswers << false;
}

void TestHostileServers::lookupEndsWithinItsBounds()
{
    QFETCH(HostileServer::Behaviour, behaviour);
    QFETCH(bool, found);

    HostileServer server(behaviour);
    QVERIFY(server.isListening());
    intake::TitleFetchLimits limits;
    limits.connectTimeout = 1s;
    limits.totalTimeout = 2s;
    limits.maxBodyBytes = 256 * 1024;
    QElapsedTimer clock;
    clock.start();
    const QString url = server.url(QStringLiteral("/"));
    if (found) // the cap ends the endless body, and what was read is used
        QCOMPARE(intake::get_title(url, limits), QStringLiteral("Endless"));
    else
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::get_title(url, limits));
    qInfo("lookup ended after %lld ms, %lld body bytes sent", clock.elapsed(), server.bytesSent());
    // The client hung up, long before the server would have stopped on its own.
    QTRY_VERIFY(server.clientsHungUp());
    if (behaviour == HostileServer::Behaviour::EndlessBody)
        QVERIFY(server.bytesSent() < HostileServer::EndlessBudget);
    else
        QVERIFY(server.bytesSent() < HostileServer::DripSeconds);
}

void TestHostileServers::droppedAddressStoresNothingOrPlainText_data()
{
    QTest::addColumn<QList<CannedReply>>("replies");
    QTest::addColumn<QString>("stored"); // null: nothing stored

    const QByteArray huge = QByteArray("Ab中").repeated(200 * 1024); // 1 MiB, 600 K characters
    QTest::newRow("1 MiB title") << QList<CannedReply>{reply(page(huge)), reply(page(huge))}
                                 << QString::fromUtf8(huge);
    const QByteArray markup =
        "<b>bold</b> <img src=x onerror=alert(1)> <a href='http://evil'>x</a> &lt;tag&gt;";
    // Stored as plain text; only the character references are read.
    QTest::newRow("title holding HTML markup")
        << QList<CannedReply>{reply(page(markup)), reply(page(markup))}
        << QString::fromUtf8(markup).replace(QStringLiteral("&lt;tag&gt;"),
                                             QStringLiteral("<tag>"));
    const QByteArray nul("a\0b\xff\xfe\xc0\x80z", 8);
    // A NUL is a control character like a line feed: shown as a blank. The bytes that are no
    // UTF-8 are read in the encoding the detector names for the page (windows-1252 here).
    QTest::newRow("NUL bytes and invalid UTF-8 in the title")
        << QList<CannedReply>{reply(page(nul)), reply(page(nul))}
        << QStringLiteral("a b\u00FF\u00FE\u00C0\u20ACz");
    const QByteArray gz = gzip(page("Compressed"));
    QTest::newRow("gzip body sent unasked is decoded")
        << QList<CannedReply>{reply(gz, "Content-Encoding: gzip\r\n"),
                              reply(gz, "Content-Encoding: gzip\r\n")}
        << QStringLiteral("Compressed");
    // As in a browser: a body that is not what its header says cannot be read.
    QTest::newRow("gzip announced over a plain body stores nothing")
        << QList<CannedReply>{reply(page("Plain"), "Content-Encoding: gzip\r\n"),
                              reply(page("Plain"), "Content-Encoding: gzip\r\n")}
        << QString();
    QTest::newRow("5 GiB declared, the title at its start")
        << QList<CannedReply>{{200, {}, page("Big"), qint64(5) << 30, qint64(64) << 20},
                              {200, {}, page("Big"), qint64(5) << 30, qint64(64) << 20}}
        << QStringLiteral("Big");
    QTest::newRow("redirect to file:///etc/passwd")
        << QList<CannedReply>{reply({}, "Location: file:///etc/passwd\r\n", 302)} << QString();
    QList<CannedReply> loop;
    for (int i = 0; i < 12; ++i)
        loop << reply({}, "Location: /again\r\n", 302);
    QTest::newRow("redirect loop") << loop << QString();
}

void TestHostileServers::droppedAddressStoresNothingOrPlainText()
{
    QFETCH(QList<CannedReply>, replies);
    QFETCH(QString, stored);

    HttpTestServer server(replies);
    QVERIFY(server.isListening());
    WindowFixture f;
    f.start();
    line* header = need::arr_line.at(0);
    const QString url = server.url(QStringLiteral("/page"));

    dropTextAcceptedOnEnter(header, url);

    const QList<Item> items = f.db().SceashLineNext(QString());
    for (const ReceivedRequest& request : server.requests())
        QVERIFY2(!request.has("Accept-Encoding"), "the lookup asked for compression");
    if (stored.isNull()) {
        QVERIFY(items.isEmpty());
        QCOMPARE(header->pushButton_fl->text(), QStringLiteral("常用软件 {0}"));
        QCOMPARE(need::arr_next.at(0)->tileCount(), 0);
        return;
    }
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].name.size(), stored.size());
    QVERIFY(items[0].name == stored);
    QCOMPARE(items[0].filepath, url);
    QCOMPARE(header->pushButton_fl->text(), QStringLiteral("常用软件 {1}"));

    const QList<myQLabel*> tiles = need::arr_next.at(0)->tiles();
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(tiles[0]->textFormat(), Qt::PlainText);
    // The name, or its start with an ellipsis where it does not fit: never rendered markup.
    const QString shown = tiles[0]->text();
    QVERIFY2(shown == stored ||
                 (shown.endsWith(QChar(0x2026)) && stored.startsWith(shown.chopped(1))),
             qPrintable(shown));
}

QTEST_MAIN(TestHostileServers)
#include "tst_hostileservers.moc"
