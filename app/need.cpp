/*
 * Holds the process-wide registry and carries changes to single items to the panes that show them.
 * The lists keep plain pointers, so clearing them deletes no widget; only the database is owned
 * here. setup() must have succeeded before mysqlite is used. A deletion or restoration looks for
 * its pane by container ID and falls back on the main window when none matches.
 */
#include "need.h"

#include "app/mywindow.h"
#include "intake/gettitle.h"
#include "intake/iconcapture.h"
#include "intake/writetosqlite.h"
#include "storage/mysqlite.h"
#include "widgets/line_next.h"

#include <memory>

namespace need {

QList<line*> arr_line;
QList<line_next*> arr_next;
QMap<int, line_next*> arr_other;
MyWindow* myshow = nullptr;
LaunchOptions options;
bool pinyinSearch = true;
// Refers into options, which setup() and teardown() assign to in place, so the reference stays
// good.
QList<bool>& getSet = options.flags;
MySqlite* mysqlite = nullptr;

namespace {
std::unique_ptr<MySqlite> g_database;
}

void setup(const QString& programDir)
{
    arr_next.clear();
    arr_other.clear();
    myshow = nullptr;
    options = LaunchOptions();
    pinyinSearch = true;
    arr_line.clear();
    // The old connection closes before the next one opens, and mysqlite stays null if the
    // constructor throws.
    g_database.reset();
    mysqlite = nullptr;
    g_database = std::make_unique<MySqlite>(programDir);
    mysqlite = g_database.get();
}

void teardown()
{
    arr_next.clear();
    arr_other.clear();
    arr_line.clear();
    myshow = nullptr;
    options = LaunchOptions();
    mysqlite = nullptr;
    g_database.reset();
}

bool flag(int i)
{
    return options.flag(i);
}

line_next* searchPane()
{
    return arr_other.value(SearchPane);
}

std::optional<Item> writetosqlite(const QString& filepath, int cid,
                                  const std::optional<QString>& name)
{
    return intake::writetosqlite(*mysqlite, filepath, cid, name);
}

QString get_title(const QString& url)
{
    return intake::get_title(url);
}

void mkdir(const QString& path)
{
    intake::mkdir(path);
}

std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid)
{
    return intake::bitmapFromHIcon(filepath, cid);
}

void removeFromCategory(qint64 cid, qint64 itemId)
{
    for (line_next* pane : std::as_const(arr_next)) {
        if (pane->ID == cid) {
            pane->deletenewicofromid(itemId);
            return;
        }
    }
    // An item of a fixed page gets here too, since arr_other is not searched.
    if (myshow)
        myshow->unmadeItemRemoved(cid);
}

void restoreItem(const Item& item)
{
    auto restore = [&item](line_next* pane) {
        if (pane->indexOfItem(item.ID) < 0)
            pane->restoreItem(item);
    };
    for (line_next* pane : std::as_const(arr_next)) {
        if (pane->ID == item.cid) {
            restore(pane);
            return;
        }
    }
    // Stops short of the search pane, whose results are not restored here.
    for (int i = 0; i < SearchPane; ++i) {
        line_next* pane = arr_other.value(i);
        if (pane && pane->ID == item.cid) {
            restore(pane);
            return;
        }
    }
    if (myshow)
        myshow->unmadeItemRestored(item.cid);
}

void renameItem(qint64 cid, qint64 itemId, const QString& name)
{
    // Leaves the loop only, not the function: the search pane may show the same item.
    for (line_next* pane : std::as_const(arr_next)) {
        if (pane->ID == cid) {
            pane->renameItem(itemId, name);
            break;
        }
    }
    for (line_next* pane : std::as_const(arr_other)) {
        if (pane->ID == cid || pane == searchPane())
            pane->renameItem(itemId, name);
    }
}

void showandhide(qint64 ID)
{
    // An ID that no pane has hides them all.
    for (line_next* pane : std::as_const(arr_next))
        pane->setVisible(pane->ID == ID);
}

} // namespace need
