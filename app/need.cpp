#include "need.h"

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
QList<bool> getSet{true, false, true, false, false};
MySqlite* mysqlite = nullptr;

namespace {
std::unique_ptr<MySqlite> g_database;
}

void setup(const QString& programDir)
{
    arr_next.clear();
    arr_other.clear();
    myshow = nullptr;
    getSet = {true, false, true, false, false};
    arr_line.clear();
    g_database.reset();
    mysqlite = nullptr;
    g_database = programDir.isEmpty() ? std::make_unique<MySqlite>()
                                      : std::make_unique<MySqlite>(programDir);
    mysqlite = g_database.get();
}

void teardown()
{
    arr_next.clear();
    arr_other.clear();
    arr_line.clear();
    myshow = nullptr;
    getSet = {true, false, true, false, false};
    mysqlite = nullptr;
    g_database.reset();
}

bool flag(int i) { return i >= 0 && i < getSet.size() && getSet.at(i); }

std::optional<Item> writetosqlite(const QString& filepath, int cid,
                                  const std::optional<QString>& name)
{
    return intake::writetosqlite(*mysqlite, filepath, cid, name);
}

QString get_title(const QString& url) { return intake::get_title(url); }

void mkdir(const QString& path) { intake::mkdir(path); }

std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid)
{
    return intake::bitmapFromHIcon(filepath, cid);
}

void showandhide(qint64 ID)
{
    for (line_next* pane : std::as_const(arr_next))
        pane->setVisible(pane->ID == ID);
}

} // namespace need
