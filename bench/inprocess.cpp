// Times what a user waits for inside the running launcher: expanding a large category,
// scrolling through it, a search with many results, a file drop. Builds the real main window on a
// prepared program folder and acts through the calls a click or a drop makes, each action ending
// with the frame that shows its result. Prints one "bench-action NAME MS [details]" line per
// action.
//
// With --stalls it measures instead how long the GUI thread stays away from its event loop
// (nothing painted, no input answered) during a web drop against a server that answers late, a
// drop of many files at once, the first expand of the big category, a search with many results
// and scrolling through the tiles and the results. Each is started from the event loop, as the
// window system's event would start it, and runs through the program's own handlers. Prints one
// "bench-stall NAME WORST-MS [details]" line per scenario.
#include "app/mywindow.h"
#include "app/need.h"
#include "app/startup.h"
#include "benchdb.h"
#include "core/ondrelerror.h"
#include "core/runguarded.h"
#include "httptestserver.h"
#include "platform/shell.h"
#include "storage/mysqlite.h"
#include "widgets/droppath.h"
#include "widgets/line.h"
#include "widgets/line_next.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

// Under callgrind (--collect-atstart=no --toggle-collect=ondrel_bench_profiled) only the one
// action named by --profile is counted. Never inlined, so the symbol exists to toggle on.
extern "C" Q_NEVER_INLINE void ondrel_bench_profiled(const std::function<void()>& action)
{
    action();
}

namespace {

QString g_profiled;

[[noreturn]] void fail(const QString& why)
{
    throw OndrelError(why);
}

// Runs what the event loop would run before the next frame (posted layout requests, deferred
// deletions, pending input), then paints that frame.
void settle(QWidget& window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    window.repaint();
}

double measure(const QString& name, const std::function<void()>& action)
{
    QElapsedTimer clock;
    clock.start();
    if (name == g_profiled)
        ondrel_bench_profiled(action);
    else
        action();
    return double(clock.nsecsElapsed()) / 1e6;
}

void report(const char* name, double ms, const QString& details = QString())
{
    std::printf("bench-action %s %.3f %s\n", name, ms, details.toUtf8().constData());
    std::fflush(stdout);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void waitUntilExposed(QWidget& window)
{
    QDeadlineTimer deadline(30000);
    // Wakes the waiting loop now and then so the deadline is seen even with no events.
    QTimer tick;
    tick.start(20);
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (deadline.hasExpired())
            fail(QStringLiteral("the main window was never exposed"));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Until no drop waits for its lookup or its store any more.
void waitForDropsStored()
{
    QDeadlineTimer deadline(30000);
    QTimer tick;
    tick.start(5);
    while (dropsInFlight() > 0) {
        if (deadline.hasExpired())
            fail(QStringLiteral("a drop was not stored within 30 s"));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

line* headerOf(qint64 id)
{
    for (line* header : std::as_const(need::arr_line))
        if (header->ID == id)
            return header;
    fail(QStringLiteral("no category %1").arg(id));
}

line_next* paneOf(qint64 id)
{
    for (line_next* pane : std::as_const(need::arr_next))
        if (pane->ID == id)
            return pane;
    fail(QStringLiteral("no pane for category %1").arg(id));
}

struct Options
{
    QString programDir;
    qint64 expandCategory = 1;
    int drops = 5;
    int repeats = 3;
    bool stalls = false;
    int stallFiles = 200;
    int webDelayMs = 3000;
};

Options parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("prepared program folder"));
    const QCommandLineOption category(QStringLiteral("expand-category"),
                                      QStringLiteral("category to expand"), QStringLiteral("ID"),
                                      QStringLiteral("1"));
    const QCommandLineOption drops(QStringLiteral("drops"), QStringLiteral("file drops"),
                                   QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption repeats(QStringLiteral("repeats"),
                                     QStringLiteral("repeated searches and commits"),
                                     QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     QStringLiteral("the action callgrind counts"),
                                     QStringLiteral("ACTION"));
    const QCommandLineOption stalls(QStringLiteral("stalls"),
                                    QStringLiteral("probe the GUI thread's stalls instead"));
    const QCommandLineOption stallFiles(QStringLiteral("stall-files"),
                                        QStringLiteral("files in the one drop of many"),
                                        QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption webDelay(QStringLiteral("web-delay-ms"),
                                      QStringLiteral("how late the web server answers"),
                                      QStringLiteral("MS"), QStringLiteral("3000"));
    parser.addOptions({category, drops, repeats, profile, stalls, stallFiles, webDelay});
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1)
        fail(QStringLiteral("usage: bench_inprocess DIR [--expand-category ID] [--drops N] "
                            "[--repeats N] [--profile ACTION] [--stalls [--stall-files N] "
                            "[--web-delay-ms MS]]"));
    Options o;
    o.programDir = QDir(parser.positionalArguments().constFirst()).absolutePath();
    o.expandCategory = parser.value(category).toLongLong();
    o.drops = std::max(1, parser.value(drops).toInt());
    o.repeats = std::max(1, parser.value(repeats).toInt());
    g_profiled = parser.value(profile);
    o.stalls = parser.isSet(stalls);
    o.stallFiles = std::max(1, parser.value(stallFiles).toInt());
    o.webDelayMs = std::max(0, parser.value(webDelay).toInt());
    return o;
}

// The scroll area whose page holds `widget`, found as a user's wheel finds it: the nearest
// enclosing one.
QScrollArea* scrollAreaHolding(QWidget* widget)
{
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    fail(QStringLiteral("no scroll area holds the pane"));
}

// The vertical scroll bar of the page that holds `pane`, which must have somewhere to go.
QScrollBar* scrollBarToPage(line_next* pane)
{
    QScrollBar* bar = scrollAreaHolding(pane)->verticalScrollBar();
    if (bar->maximum() <= bar->value())
        fail(QStringLiteral("the page of pane %1 does not scroll").arg(pane->ID));
    if (bar->pageStep() <= 0)
        fail(QStringLiteral("the scroll bar has no page step"));
    return bar;
}

// Pages down from where the page stands to its end, one scroll bar page at a time (what Page
// Down or a click in the bar's trough does), each step ending with the frame that shows it.
// Tiles never painted before decode their pictures on the way, as they would for a user.
void scrollToTheEnd(MyWindow& window, line_next* pane)
{
    QScrollBar* bar = scrollBarToPage(pane);
    const int start = bar->value();
    const int pageStep = bar->pageStep();
    QList<double> steps;
    while (bar->value() < bar->maximum()) {
        const int before = bar->value();
        steps.append(measure(QStringLiteral("scroll-step"), [&] {
            bar->setValue(bar->value() + pageStep);
            settle(window);
        }));
        // A page whose end keeps moving away would otherwise never be left.
        if (bar->value() <= before || steps.size() > 100000)
            fail(QStringLiteral("the page stopped scrolling at %1 of %2")
                     .arg(bar->value())
                     .arg(bar->maximum()));
    }
    const QString details = QStringLiteral("steps=%1 page=%2px").arg(steps.size()).arg(pageStep);
    report("scroll-step-median", median(steps), details);
    report("scroll-step-worst", *std::max_element(steps.cbegin(), steps.cend()), details);
    // Back where the user started, so the expands that follow show what they showed before.
    bar->setValue(start);
    settle(window);
}

// Expands the category (timed), scrolls its page to the end and back, collapses it and expands
// it again (timed), and leaves it collapsed.
void expandTwice(MyWindow& window, qint64 categoryId)
{
    line* header = headerOf(categoryId);
    line_next* pane = paneOf(categoryId);
    const auto toggle = [&] {
        header->pushButton_down->click();
        settle(window);
    };
    const double first = measure(QStringLiteral("expand-first"), toggle);
    if (!pane->isVisible())
        fail(QStringLiteral("the category did not expand"));
    const QString tiles = QStringLiteral("tiles=%1").arg(pane->tileCount());
    report("expand-first", first, tiles);
    scrollToTheEnd(window, pane);
    toggle(); // collapse
    report("expand-second", measure(QStringLiteral("expand-second"), toggle), tiles);
    toggle();
}

void searchTwice(MyWindow& window, int repeats)
{
    window.lineEdit1->setText(bench::searchTag());
    line_next* results = need::arr_other.value(3);
    const auto search = [&] {
        window.pushButton_sceach->click();
        settle(window);
    };
    const double first = measure(QStringLiteral("search-first"), search);
    const QString found = QStringLiteral("results=%1").arg(results->tileCount());
    if (results->tileCount() == 0 || window.stackedWidget->currentIndex() != 4)
        fail(QStringLiteral("the search showed nothing"));
    report("search-first", first, found);
    QList<double> again;
    for (int i = 0; i < repeats; ++i)
        again.append(measure(QStringLiteral("search-repeat"), search));
    report("search-repeat", median(again), found + QStringLiteral(" median-of=%1").arg(repeats));
}

// A text of Latin letters: what it finds as typed, then the names it spells in pinyin ("bd" is
// 百度网盘, 百度一下…); the first pays for ICU's transliterator and the readings of every
// character. Then the same search with the pinyin switch off, as the main menu turns it off.
void searchPinyin(MyWindow& window, int repeats)
{
    window.lineEdit1->setText(QStringLiteral("bd"));
    line_next* results = need::arr_other.value(3);
    const auto search = [&] {
        window.pushButton_sceach->click();
        settle(window);
    };
    const auto repeated = [&](const char* name, const QString& found) {
        QList<double> again;
        for (int i = 0; i < repeats; ++i)
            again.append(measure(QString::fromLatin1(name), search));
        report(name, median(again), found + QStringLiteral(" median-of=%1").arg(repeats));
    };
    need::pinyinSearch = true;
    const double first = measure(QStringLiteral("search-pinyin-first"), search);
    const QString found = QStringLiteral("text=bd results=%1").arg(results->tileCount());
    if (results->tileCount() == 0)
        fail(QStringLiteral("the pinyin search showed nothing"));
    report("search-pinyin-first", first, found);
    repeated("search-pinyin-repeat", found);
    need::pinyinSearch = false;
    search();
    repeated("search-pinyin-off-repeat",
             QStringLiteral("text=bd results=%1").arg(results->tileCount()));
    need::pinyinSearch = true;
}

void dropFiles(MyWindow& window, int drops)
{
    window.pushButton_pan1->click();
    settle(window);
    line* header = need::arr_line.last();
    const int cid = int(header->ID);
    QTemporaryDir desk;
    if (!desk.isValid())
        fail(QStringLiteral("no temporary folder"));
    QList<double> times;
    for (int i = 0; i < drops; ++i) {
        const QString path = desk.filePath(QStringLiteral("季度报告 %1.txt").arg(i + 1));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("营业收入与成本明细\n") < 0)
            fail(QStringLiteral("cannot write %1").arg(path));
        file.close();
        QMimeData payload;
        payload.setText(QUrl::fromLocalFile(path).toString());
        const int before = need::mysqlite->SelectLineNextCount(cid);
        const QString name = i == 0 ? QStringLiteral("drop-first") : QStringLiteral("drop-repeat");
        times.append(measure(name, [&] {
            // As the window system delivers it: the enter picks the widget that takes the drop.
            const QPoint at = header->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header, &drop);
            // The drop returns at once; the file is looked up on the worker and stored after.
            // Timed to the tile stored, as the user sees it.
            waitForDropsStored();
            settle(window);
        }));
        if (need::mysqlite->SelectLineNextCount(cid) != before + 1)
            fail(QStringLiteral("the drop of %1 stored nothing").arg(path));
    }
    report("drop-first", times.first(), QStringLiteral("cid=%1").arg(cid));
    if (times.size() > 1)
        report("drop-repeat", median(times.mid(1)),
               QStringLiteral("median-of=%1").arg(times.size() - 1));
}

void commitRows(int repeats)
{
    QList<double> times;
    for (int i = 0; i < repeats; ++i) {
        times.append(measure(QStringLiteral("commit-single-row"), [] {
            need::mysqlite->InsertTableLineNext(QStringLiteral("提交探针"), Cid::FixedPage3,
                                                QStringLiteral(":/skn/images/文件夹.png"),
                                                ItemType::Folder, QStringLiteral("/home/user"));
        }));
    }
    report("commit-single-row", median(times), QStringLiteral("median-of=%1").arg(repeats));
}

// ---- the GUI thread's stalls ----

// A timer due every 5 ms on the GUI thread: how late it fires is how long the thread was away
// from its event loop, painting nothing and answering no input. Keeps the worst lateness.
class StallProbe
{
public:
    static constexpr int kIntervalMs = 5;

    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
    }

    void start()
    {
        m_worst = 0;
        m_ticks = 0;
        m_since.start();
        m_timer.start();
    }
    // The worst lateness since start(), the time up to this call included.
    double stop()
    {
        tick();
        m_timer.stop();
        return m_worst;
    }
    int ticks() const { return m_ticks; }

private:
    void tick()
    {
        const double gap = double(m_since.nsecsElapsed()) / 1e6;
        m_since.start();
        m_worst = std::max(m_worst, gap - kIntervalMs);
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_worst = 0;
    int m_ticks = 0;
};

struct Stall
{
    double worstMs = 0; // the probe's worst lateness
    double tookMs = 0;  // from the start of the scenario until `done` held
    int ticks = 0;
};

// Starts `act` from the event loop, as the event that causes it would, and runs the loop until
// `done` holds (asked between events), then a tenth of a second more, for the frames that show
// the result. `act` runs inside the loop and must not throw.
Stall underProbe(StallProbe& probe, const QString& what, const std::function<void()>& act,
                 const std::function<bool()>& done, int deadlineMs)
{
    Stall stall;
    bool started = false;
    QElapsedTimer took;
    probe.start();
    took.start();
    QTimer::singleShot(0, qApp, [&] {
        started = true;
        runGuarded(act);
    });
    const QDeadlineTimer deadline(deadlineMs);
    while (!(started && done())) {
        if (deadline.hasExpired()) {
            probe.stop();
            fail(QStringLiteral("%1 did not finish within %2 ms").arg(what).arg(deadlineMs));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    stall.tookMs = double(took.nsecsElapsed()) / 1e6;
    const QDeadlineTimer grace(100);
    while (!grace.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    stall.worstMs = probe.stop();
    stall.ticks = probe.ticks();
    return stall;
}

void reportStall(const char* name, const Stall& stall, const QString& details)
{
    std::printf("bench-stall %s %.3f took=%.0fms ticks=%d %s\n", name, stall.worstMs, stall.tookMs,
                stall.ticks, details.toUtf8().constData());
    std::fflush(stdout);
}

// Pages down through the page that holds `pane` to its end, a page every 16 ms (about as fast
// as a held key repeats), each step an event of its own.
void stallScrolling(StallProbe& probe, const char* name, line_next* pane)
{
    QScrollBar* bar = scrollBarToPage(pane);
    int steps = 0;
    QTimer pager;
    pager.setInterval(16);
    QObject::connect(&pager, &QTimer::timeout, &pager, [&] {
        bar->setValue(bar->value() + bar->pageStep());
        ++steps;
    });
    const Stall stall = underProbe(
        probe, QString::fromLatin1(name), [&] { pager.start(); },
        [&] { return bar->value() >= bar->maximum(); }, 120000);
    pager.stop();
    reportStall(name, stall, QStringLiteral("steps=%1 page=%2px").arg(steps).arg(bar->pageStep()));
}

// Delivers a drag of `text` onto `header` from the event loop, as the window system does, and
// waits until `expected` more items are stored in its category.
Stall stallDrop(StallProbe& probe, const QString& what, line* header, const QString& text,
                int expected, int deadlineMs)
{
    const int cid = int(header->ID);
    const int before = need::mysqlite->SelectLineNextCount(cid);
    QMimeData payload;
    payload.setText(text);
    return underProbe(
        probe, what,
        [&] {
            const QPoint at = header->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header, &drop);
        },
        [&] { return need::mysqlite->SelectLineNextCount(cid) >= before + expected; }, deadlineMs);
}

void stallManyFiles(StallProbe& probe, const char* name, line* header, int files)
{
    QTemporaryDir desk;
    if (!desk.isValid())
        fail(QStringLiteral("no temporary folder"));
    QStringList urls;
    for (int i = 0; i < files; ++i) {
        const QString path = desk.filePath(QStringLiteral("会议纪要 %1.txt").arg(i + 1));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("第三季度例会\n") < 0)
            fail(QStringLiteral("cannot write %1").arg(path));
        urls.append(QUrl::fromLocalFile(path).toString());
    }
    // A file manager puts one URL a line in the drag's text.
    const Stall stall = stallDrop(probe, QStringLiteral("the drop of %1 files").arg(files), header,
                                  urls.join(QLatin1Char('\n')), files, 300000);
    reportStall(name, stall, QStringLiteral("files=%1").arg(files));
}

void stallSlowWebPage(StallProbe& probe, line* header, int delayMs)
{
    // The server answers each request (the title lookup makes two) after `delayMs`, from its own
    // thread, so that it answers however long the GUI thread is held.
    const CannedReply page{200, QByteArrayLiteral("Content-Type: text/html; charset=utf-8\r\n"),
                           QByteArrayLiteral("<html><head><title>\xe6\x85\xa2\xe7\xbd\x91\xe9\xa1"
                                             "\xb5</title></head><body></body></html>"),
                           -1, 0};
    HttpTestServer server({page, page}, [delayMs](const ReceivedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    });
    if (!server.isListening())
        fail(QStringLiteral("the slow web server did not start"));
    const Stall stall = stallDrop(probe, QStringLiteral("the slow web drop"), header,
                                  server.url(QStringLiteral("/slow")), 1, 120000);
    reportStall("drop-slow-web-page", stall,
                QStringLiteral("answers-after=%1ms requests=%2")
                    .arg(delayMs)
                    .arg(server.requests().size()));
}

void probeStalls(MyWindow& window, const Options& options)
{
    // The server is on this machine: a proxy set for the session must not take the fetch.
    qputenv("no_proxy", "127.0.0.1,localhost");
    qputenv("NO_PROXY", "127.0.0.1,localhost");
    StallProbe probe;

    line* big = headerOf(options.expandCategory);
    line_next* pane = paneOf(options.expandCategory);
    const Stall expand = underProbe(
        probe, QStringLiteral("the first expand"), [&] { big->pushButton_down->click(); },
        [&] { return pane->isVisible(); }, 60000);
    reportStall("expand-first", expand, QStringLiteral("tiles=%1").arg(pane->tileCount()));
    stallScrolling(probe, "scroll-tiles", pane);

    line_next* results = need::arr_other.value(3);
    window.lineEdit1->setText(bench::searchTag());
    const Stall search = underProbe(
        probe, QStringLiteral("the search"), [&] { window.pushButton_sceach->click(); },
        [&] { return window.stackedWidget->currentIndex() == 4 && results->tileCount() > 0; },
        60000);
    reportStall("search-first", search, QStringLiteral("results=%1").arg(results->tileCount()));
    stallScrolling(probe, "scroll-results", results);

    // Back to the categories, where the drops land on the last header, closed, and on the big
    // category, still open, whose pending tiles are laid out behind its 1,000 tiles.
    window.pushButton_pan1->click();
    settle(window);
    line* header = need::arr_line.last();
    stallManyFiles(probe, "drop-many-files", header, options.stallFiles);
    stallManyFiles(probe, "drop-many-files-open", big, options.stallFiles);
    stallSlowWebPage(probe, header, options.webDelayMs);
}

} // namespace

int main(int argc, char** argv)
{
    registerBuiltInImages();
    try {
        QElapsedTimer clock;
        clock.start();
        QApplication app(argc, argv);
        const Options options = parse(QCoreApplication::arguments());
        need::setup(options.programDir);

        auto window = std::make_unique<MyWindow>();
        need::myshow = window.get();
        window->show();
        waitUntilExposed(*window);
        settle(*window);
        report("window-build", double(clock.nsecsElapsed()) / 1e6);
        // As the launcher does once it is idle after its first frame (app/startup.cpp): the
        // first drop finds the icon theme set up.
        runGuarded([] { platform::shell().prepareForIcons(); });
        settle(*window);

        if (options.stalls) {
            probeStalls(*window, options);
        } else {
            expandTwice(*window, options.expandCategory);
            searchTwice(*window, options.repeats);
            searchPinyin(*window, options.repeats);
            dropFiles(*window, options.drops);
            commitRows(options.repeats);
        }

        need::myshow = nullptr;
        window.reset();
        need::teardown();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_inprocess: %s\n", e.what());
        return 1;
    }
}
