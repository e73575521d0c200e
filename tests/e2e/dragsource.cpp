// A stand-in for a file manager or a browser: a plain window that starts a real drag-and-drop
// (XDND under X11, the data device under Wayland) carrying either plain text or only URLs when
// the pointer is pressed in it.
//
//   ondrel_e2e_dragsource --title T --geometry X,Y,W,H --text PAYLOAD
//   ondrel_e2e_dragsource --title T --geometry X,Y,W,H --urls PATH_OR_URL...
//   ondrel_e2e_dragsource --select TEXT
//
// It prints "dropped <action>" and exits once the target has finished handling the drop (its
// XdndFinished, or Wayland's dnd_finished, arrived), or "nothing-dropped" when the drag ended
// without a drop: the caller waits for that line instead of guessing how long the target needs.
// Under X11 a target that took the drop and then refused it (XdndFinished without its
// "accepted" flag) gives "refused": Qt's own drag reports the action the target last offered,
// as if the drop had been taken, so the flag is read from the message itself.
//
// With --select it drags nothing: it holds TEXT as the X11 primary selection (what a middle
// press pastes), prints "selected" and runs until it is killed.
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#ifdef ONDREL_E2E_XCB
#include <QAbstractNativeEventFilter>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace {

#ifdef ONDREL_E2E_XCB
// Notes whether the target's XdndFinished said it accepted the drop.
class FinishedWatcher : public QAbstractNativeEventFilter
{
public:
    explicit FinishedWatcher(xcb_connection_t* connection)
    {
        static const char name[] = "XdndFinished";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (reply) {
            m_finished = reply->atom;
            std::free(reply);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* client = static_cast<const xcb_client_message_event_t*>(message);
            if (m_finished != XCB_ATOM_NONE && client->type == m_finished)
                refused = (client->data.data32[1] & 1) == 0;
        }
        return false; // Qt goes on handling it
    }

    bool refused = false;

private:
    xcb_atom_t m_finished = XCB_ATOM_NONE;
};

FinishedWatcher* finishedWatcher = nullptr;
#endif

bool refusedByTarget()
{
#ifdef ONDREL_E2E_XCB
    return finishedWatcher && finishedWatcher->refused;
#else
    return false;
#endif
}

class DragSource : public QWidget
{
public:
    DragSource(QString text, QList<QUrl> urls) : m_text(std::move(text)), m_urls(std::move(urls))
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x44, 0x88, 0x44));
        setPalette(p);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || m_started)
            return;
        m_started = true;
        auto* data = new QMimeData;
        // Exactly one kind: a file manager's drag has URLs only, a text drag has text only.
        if (m_urls.isEmpty())
            data->setText(m_text);
        else
            data->setUrls(m_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        if (action == Qt::IgnoreAction) {
            report(QStringLiteral("nothing-dropped"));
            return;
        }
        // exec() returns as soon as the drop is sent; the target fetches the data from us
        // afterwards. Qt deletes the drag when the target's XdndFinished arrives, so leaving
        // earlier would take the payload away from a target still reading it.
        const QString line = QStringLiteral("dropped %1").arg(int(action));
        connect(drag, &QObject::destroyed, this,
                [line] { report(refusedByTarget() ? QStringLiteral("refused") : line); });
    }

private:
    static void report(const QString& line)
    {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QString m_text;
    QList<QUrl> m_urls;
    bool m_started = false;
};

int usage()
{
    std::fprintf(stderr, "usage: ondrel_e2e_dragsource --title T --geometry X,Y,W,H "
                         "(--text PAYLOAD | --urls PATH_OR_URL...)\n"
                         "       ondrel_e2e_dragsource --select TEXT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef ONDREL_E2E_XCB
    std::unique_ptr<FinishedWatcher> watcher;
    if (auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        watcher = std::make_unique<FinishedWatcher>(x11->connection());
        finishedWatcher = watcher.get();
        app.installNativeEventFilter(watcher.get());
    }
#endif
    const QStringList args = QCoreApplication::arguments().mid(1);

    if (args.size() == 2 && args.at(0) == QLatin1String("--select")) {
        QGuiApplication::clipboard()->setText(args.at(1), QClipboard::Selection);
        std::printf("selected\n");
        std::fflush(stdout);
        return app.exec();
    }

    QString title = QStringLiteral("ondrel-e2e-drag-source");
    QRect geometry(700, 100, 200, 200);
    QString text;
    QList<QUrl> urls;
    bool haveText = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--title") && i + 1 < args.size()) {
            title = args.at(++i);
        } else if (arg == QLatin1String("--geometry") && i + 1 < args.size()) {
            const QStringList parts = args.at(++i).split(QLatin1Char(','));
            if (parts.size() != 4)
                return usage();
            geometry =
                QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        } else if (arg == QLatin1String("--text") && i + 1 < args.size()) {
            text = args.at(++i);
            haveText = true;
        } else if (arg == QLatin1String("--urls")) {
            for (++i; i < args.size(); ++i) {
                const QString& target = args.at(i);
                // Absolute paths become file URLs the way a file manager writes them.
                urls.append(target.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(target)
                                                                : QUrl(target));
            }
        } else {
            return usage();
        }
    }
    if (haveText == !urls.isEmpty())
        return usage();

    DragSource window(text, urls);
    window.setWindowTitle(title);
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(geometry);
    window.show();
    return app.exec();
}
