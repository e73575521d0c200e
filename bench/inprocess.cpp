// Times what a user waits for inside the running launcher: expanding a large category,
// scrolling through it, a search with many results, a file drop. Builds the real main window on a
// prepared program folder and acts through the calls a click or a drop makes, each action ending
// with the frame that shows its result. Prints one "bench-action NAME MS [details]" line per
// action.
#include "app/mywindow.h"
#include "app/need.h"
#include "app/startup.h"
#include "benchdb.h"
#include "core/ondrelerror.h"
#include "storage/mysqlite.h"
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
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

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
    parser.addOptions({category, drops, repeats, profile});
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1)
        fail(QStringLiteral("usage: bench_inprocess DIR [--expand-category ID] [--drops N] "
                            "[--repeats N] [--profile ACTION]"));
    Options o;
    o.programDir = QDir(parser.positionalArguments().constFirst()).absolutePath();
    o.expandCategory = parser.value(category).toLongLong();
    o.drops = std::max(1, parser.value(drops).toInt());
    o.repeats = std::max(1, parser.value(repeats).toInt());
    g_profiled = parser.value(profile);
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

// Pages down from where the page stands to its end, one scroll bar page at a time (what Page
// Down or a click in the bar's trough does), each step ending with the frame that shows it.
// Tiles never painted before decode their pictures on the way, as they would for a user.
void scrollToTheEnd(MyWindow& window, line_next* pane)
{
    QScrollBar* bar = scrollAreaHolding(pane)->verticalScrollBar();
    if (bar->maximum() <= bar->value())
        fail(QStringLiteral("the page of the expanded category does not scroll"));
    const int start = bar->value();
    const int pageStep = bar->pageStep();
    if (pageStep <= 0)
        fail(QStringLiteral("the scroll bar has no page step"));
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

        expandTwice(*window, options.expandCategory);
        searchTwice(*window, options.repeats);
        searchPinyin(*window, options.repeats);
        dropFiles(*window, options.drops);
        commitRows(options.repeats);

        need::myshow = nullptr;
        window.reset();
        need::teardown();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_inprocess: %s\n", e.what());
        return 1;
    }
}
