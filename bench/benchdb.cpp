/*
 * Builds a line.db full of plausible rows, plus the PNG icons they point to, for benchmarks.
 * `writeDatabase` checks the shape, lets `MySqlite` create the schema and seed rows, then reopens
 * the file through SQLite and fills it in one transaction. It first decides which container each
 * row belongs to and which rows are tagged, then asks `RowMaker` for the content of each. One
 * `Random`, started from the shape's seed, supplies the draws, so adding, removing or moving a
 * draw changes the rows made after it. Failures are thrown as `OndrelError`.
 */
#include "benchdb.h"

#include "core/item.h"
#include "core/ondrelerror.h"
#include "storage/mysqlite.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QList>
#include <algorithm>
#include <random>
#include <sqlite3.h>

namespace bench {

namespace {

// Names a long-time user collects: programs, folders and web pages, Chinese and Latin, some of
// them long, a few with quotes. None contains the search tag or any of its characters.
// Kept packed by hand: clang-format would give every name a line of its own.
// clang-format off
const char16_t* const kPrograms[] = {
    u"微信", u"QQ音乐", u"网易云音乐", u"钉钉", u"企业微信", u"腾讯会议", u"百度网盘",
    u"WPS 文字", u"WPS 表格", u"WPS 演示", u"迅雷", u"爱奇艺", u"有道词典", u"飞书",
    u"向日葵远程控制", u"福昕阅读器", u"美图秀秀", u"剪映专业版", u"千牛工作台", u"金山打字通",
    u"Visual Studio Code", u"Firefox", u"Thunderbird", u"GIMP", u"Inkscape",
    u"LibreOffice Writer", u"LibreOffice Calc", u"Blender", u"Krita", u"OBS Studio",
    u"VLC media player", u"Audacity", u"Steam", u"Telegram Desktop", u"KeePassXC", u"FileZilla",
    u"Wireshark", u"Postman", u"DBeaver", u"Android Studio", u"IntelliJ IDEA Community Edition",
    u"Sublime Text", u"Notepad++", u"7-Zip File Manager", u"Assassin's Creed Valhalla",
    u"Tom's Planner", u"Microsoft Remote Desktop", u"Git Bash", u"PuTTY", u"WinSCP",
    u"某某省政务服务网统一身份认证客户端（内网专用，请勿外传）", u"财务报销系统客户端",
    u"Adobe Photoshop", u"Adobe Illustrator", u"Adobe Acrobat Reader DC", u"CAJViewer 阅读器",
    u"Zotero", u"Anki", u"Calibre - E-book management", u"Scrivener 3",
};
// The empty first entry leaves the first 60 programs with plain names; each further entry gives
// all 60 another variant, 480 names in all. Like the program names, these end up in PNG file
// names, so they must not contain a slash.
const char16_t* const kEditions[] = {
    u"", u" 2019", u" 2021", u" 2024", u" x64", u"（测试版）", u" - 副本", u" Beta",
};
const char16_t* const kFolderHeads[] = {
    u"工作", u"个人", u"项目", u"客户A", u"合同", u"照片", u"Projects", u"Backup", u"src",
    u"Downloads", u"2023年度", u"投标文件", u"会议纪要", u"Music",
};
const char16_t* const kFolderTails[] = {
    u"资料", u"文档", u"归档", u" Photos", u" (old)", u"_final", u"-草稿", u"",
    u"素材与源文件（整理中，请不要删除或移动）",
};
// clang-format on
struct Site
{
    // The two fields belong together: a row takes both from one entry. `url` must have no query
    // part, because `web` may append "?page=N" to it.
    const char16_t* title;
    const char16_t* url;
};
const Site kSites[] = {
    {u"百度一下，你就知道", u"https://www.baidu.com/"},
    {u"哔哩哔哩 (゜-゜)つロ 干杯~-bilibili", u"https://www.bilibili.com/"},
    {u"知乎 - 有问题，就会有答案", u"https://www.zhihu.com/"},
    {u"GitHub: Let's build from here", u"https://github.com/"},
    {u"Stack Overflow - Where Developers Learn, Share, & Build Careers",
     u"https://stackoverflow.com/"},
    {u"Qt Documentation", u"https://doc.qt.io/"},
    {u"SQLite Home Page", u"https://www.sqlite.org/"},
    {u"淘宝网 - 淘！我喜欢", u"https://www.taobao.com/"},
    {u"京东(JD.COM)-正品低价、品质保障、配送及时、轻松购物！", u"https://www.jd.com/"},
    {u"国家税务总局", u"https://www.chinatax.gov.cn/"},
    {u"12306中国铁路", u"https://www.12306.cn/"},
    {u"Wikipedia, the free encyclopedia", u"https://en.wikipedia.org/"},
    {u"MDN Web Docs", u"https://developer.mozilla.org/"},
    {u"内部 Wiki 首页 - 研发中心知识库（仅限公司网络访问）", u"http://wiki.intranet.example/"},
};
// clang-format off
const char16_t* const kCategoryNames[] = {
    u"开发工具", u"办公", u"设计", u"游戏", u"影音", u"网络", u"系统工具", u"学习资料",
    u"客户项目", u"Work", u"Games", u"Utilities", u"下载的东西", u"临时",
};
// clang-format on

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Accepts only a real array, so passing a pointer fails to compile instead of giving a wrong
// count. The result is quint32 to suit `Random::below`.
template <class T, std::size_t N> constexpr quint32 sizeOf(const T (&)[N])
{
    return quint32(N);
}

// A fixed engine and our own reduction: std::uniform_int_distribution and std::shuffle differ
// between standard libraries, and a benchmark database must be the same everywhere.
class Random
{
public:
    explicit Random(quint32 seed) : m_engine(seed) {}

    // Returns a value from 0 to n - 1, each equally likely; n must not be 0, since it divides.
    // `limit` is the largest multiple of n within 2^32, and draws at or above it are repeated, as
    // they would favour the small remainders. For n = 100 the limit is 4294967200, so the top 96
    // engine values are rejected.
    quint32 below(quint32 n)
    {
        const quint64 limit = (quint64(1) << 32) / n * n;
        quint64 v = 0;
        do {
            v = quint64(m_engine()) & 0xffffffffu;
        } while (v >= limit);
        return quint32(v % n);
    }
    bool percent(quint32 p) { return below(100) < p; }
    // Fisher-Yates from the end: position i swaps with one of 0 to i, itself included, which makes
    // every order reachable. Lists of zero or one element use no draw.
    template <class T> void shuffle(QList<T>& list)
    {
        for (qsizetype i = list.size() - 1; i > 0; --i)
            list.swapItemsAt(i, qsizetype(below(quint32(i + 1))));
    }

private:
    std::mt19937 m_engine;
};

// Reads the connection's last error, so it must run before the connection is closed and before
// another SQLite call replaces the message.
[[noreturn]] void failed(sqlite3* db, const char* what)
{
    throw OndrelError(QStringLiteral("line.db: %1: %2")
                          .arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        failed(db, sql);
}

// SQLITE_TRANSIENT makes SQLite take its own copy; `utf8` is gone when this returns, before the
// statement is stepped. The length is in bytes, not characters.
void bindText(sqlite3* db, sqlite3_stmt* st, int i, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        failed(db, "bind");
}

// A 48 x 48 picture laid out as the icon capture writes one: a 32 x 32 icon in the middle of a
// transparent canvas, non-premultiplied ARGB with soft edges. Each index looks different.
QImage iconPicture(quint32 index, quint32 seed)
{
    // Unsigned arithmetic wraps, which is wanted here: it scatters neighbouring indexes over the
    // whole 32-bit range. The shifts below take hue, saturation, brightness and glyph from
    // different parts of the result.
    const quint32 mix = (index + 1) * 2654435761u ^ seed * 40503u;
    const QColor base =
        QColor::fromHsv(int(mix % 360), 120 + int(mix >> 9) % 120, 150 + int(mix >> 17) % 100);
    // One bit per cell of a 4 x 4 grid. The mask sets bits 5, 6, 9 and 10, which are the four
    // central cells.
    const quint16 glyph = quint16(mix >> 8) | 0x0660; // never blank in the middle
    QImage canvas(48, 48, QImage::Format_ARGB32);
    canvas.fill(0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distance into the 3-pixel border, 0 inside it. At (0, 0) the squared sum is 18, so
            // the pixel stays transparent; at (1, 1) it is 8, giving the soft alpha 110; at (2, 2)
            // it is 2, fully opaque. Along a straight side only the outermost pixel is soft.
            const int dx = std::max({3 - x, x - 28, 0});
            const int dy = std::max({3 - y, y - 28, 0});
            const int corner = dx * dx + dy * dy;
            if (corner > 9)
                continue;
            const int alpha = corner > 4 ? 110 : 255;
            QColor c = base.darker(100 + y * 2);
            // Each glyph cell is 4 x 4 pixels: x = 13, y = 14 gives cell 5. Outside the central 16
            // x 16 area the number can be negative, so the range tests must come before the shift.
            const int cell = (y - 8) / 4 * 4 + (x - 8) / 4;
            if (x >= 8 && x < 24 && y >= 8 && y < 24 && (glyph >> cell & 1))
                c = QColor(255, 255, 255);
            // The offset of 8 centres the 32-pixel icon in 48. Writing QRgb directly relies on the
            // canvas being Format_ARGB32, with four bytes a pixel and colours not multiplied by
            // alpha.
            reinterpret_cast<QRgb*>(canvas.scanLine(8 + y))[8 + x] =
                qRgba(c.red(), c.green(), c.blue(), alpha);
        }
    }
    return canvas;
}

// What a row holds apart from its container; `writeDatabase` may still replace or extend `name`
// before storing it.
struct Generated
{
    QString name;
    QString icon;
    int type = 0;
    QString filepath;
};

// Invents row contents and counts them in the caller's `Summary`. It keeps references to the
// random source, shape and summary, so all three must outlive it. One instance must serve the
// whole database, because `m_icons` remembers which icons are already on disk.
class RowMaker
{
public:
    RowMaker(Random& random, const QString& programDir, const Shape& shape, Summary& summary)
        : m_random(random), m_dir(programDir), m_shape(shape), m_summary(summary)
    {
    }

    Generated make(int cid)
    {
        // Out of 100 values, 0 to 59 give a file, 60 to 79 a folder and 80 to 99 a web address.
        const quint32 kind = m_random.below(100);
        if (kind < 60)
            return file(cid);
        if (kind < 80)
            return folder();
        return web();
    }

private:
    // Splits the number into program, edition and round. With 60 programs and 8 editions, 61 is
    // program 1 with " 2019", and 480 is program 0 again with " (2)". The name depends on `app`
    // alone, so one number keeps one name wherever it is used.
    QString programName(quint32 app) const
    {
        const quint32 base = app % sizeOf(kPrograms);
        const quint32 edition = app / sizeOf(kPrograms) % sizeOf(kEditions);
        QString name = text(kPrograms[base]) + text(kEditions[edition]);
        // Past the last edition the names would repeat; a number keeps each icon its own file.
        if (const quint32 round = app / (sizeOf(kPrograms) * sizeOf(kEditions)); round > 0)
            name += QStringLiteral(" (%1)").arg(round + 1);
        return name;
    }

    Generated file(int cid)
    {
        ++m_summary.files;
        // This number fixes name, icon and target path together. Drawing it again gives an
        // identical item, possibly in another container, and writes no second PNG.
        const quint32 app = m_random.below(quint32(m_shape.distinctIcons));
        const QString name = programName(app);
        // operator[] inserts an empty string for a new number; the reference stays valid because
        // nothing else is added to the hash before `icon` is assigned.
        QString& icon = m_icons[app];
        if (icon.isEmpty()) {
            // Captured where the first item that used it was dropped, as the program does.
            const QString folder = QStringLiteral("skn/images/") + QString::number(cid);
            if (!QDir(m_dir).mkpath(folder))
                throw OndrelError(QStringLiteral("cannot create %1").arg(folder));
            const QString relative = folder + QLatin1Char('/') + name + QStringLiteral(".png");
            if (!iconPicture(app, m_shape.seed).save(QDir(m_dir).filePath(relative), "PNG"))
                throw OndrelError(QStringLiteral("cannot write %1").arg(relative));
            // Stored relative to the data folder with a leading "./", and only after the save
            // succeeded.
            icon = QStringLiteral("./") + relative;
            ++m_summary.iconFiles;
        }
        const QString slug = QStringLiteral("app-%1").arg(app);
        QString path;
        switch (app % 4) {
        case 0:
            path = QStringLiteral("/usr/share/applications/") + slug + QStringLiteral(".desktop");
            break;
        case 1:
            path = QStringLiteral("/opt/") + slug + QLatin1Char('/') + slug;
            break;
        case 2:
            path = QStringLiteral("/home/user/桌面/") + name + QStringLiteral(".desktop");
            break;
        default:
            path = QStringLiteral("/home/user/.wine/drive_c/Program Files/") + name +
                   QLatin1Char('/') + slug + QStringLiteral(".exe");
            break;
        }
        return {name, icon, ItemType::File, path};
    }

    Generated folder()
    {
        ++m_summary.folders;
        const QString name = text(kFolderHeads[m_random.below(sizeOf(kFolderHeads))]) +
                             text(kFolderTails[m_random.below(sizeOf(kFolderTails))]);
        return {name, QStringLiteral(":/skn/images/文件夹.png"), ItemType::Folder,
                QStringLiteral("/home/user/") + name};
    }

    Generated web()
    {
        ++m_summary.webAddresses;
        const Site& site = kSites[m_random.below(sizeOf(kSites))];
        QString name = text(site.title);
        QString url = text(site.url);
        // Many pages of one site, saved over the years.
        if (m_random.percent(40)) {
            // Pages run from 2 to 51; the plain address stands for the first page. The same number
            // goes into title and address, so they agree.
            const quint32 page = m_random.below(50) + 2;
            name += QStringLiteral(" - 第%1页").arg(page);
            url += QStringLiteral("?page=%1").arg(page);
        }
        return {name, QStringLiteral(":/skn/images/ie_1.png"), ItemType::WebAddress, url};
    }

    Random& m_random;
    QString m_dir;
    const Shape& m_shape;
    Summary& m_summary;
    QHash<quint32, QString> m_icons;
};

// Restores the working directory that opening the database changes.
class CurrentDirGuard
{
public:
    CurrentDirGuard() : m_saved(QDir::currentPath()) {}
    ~CurrentDirGuard() { QDir::setCurrent(m_saved); }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    QString m_saved;
};

// Looks for the database before creating anything, so a refused folder is left untouched. An
// existing folder without a line.db is accepted.
void requireFresh(const QString& programDir)
{
    if (QFileInfo::exists(QDir(programDir).filePath(QString::fromLatin1(MySqlite::FileName))))
        throw OndrelError(QStringLiteral("%1 already holds a line.db").arg(programDir));
    if (!QDir().mkpath(programDir))
        throw OndrelError(QStringLiteral("cannot create %1").arg(programDir));
}

} // namespace

QString searchTag()
{
    return QStringLiteral("便携版");
}

void writeSeedDatabase(const QString& programDir)
{
    requireFresh(programDir);
    // Declared before `created`, so it is destroyed after it, and the old working directory
    // returns even when the constructor throws.
    CurrentDirGuard guard;
    MySqlite created(programDir);
}

Summary writeDatabase(const QString& folder, const Shape& shape)
{
    // Absolute: opening the database makes the folder the working directory.
    const QString programDir = QDir(folder).absolutePath();
    // Any negative value selects the default: 1000 items give 20 per page, 5000 give 48. A
    // negative `items` could make this negative too, but the next check rejects that.
    const int pageItems = shape.pageItems >= 0 ? shape.pageItems : std::min(48, shape.items / 50);
    if (shape.items < 0 || shape.categories < 4 || shape.bigCategoryItems < 0 ||
        shape.taggedItems < 0 || shape.distinctIcons < 1)
        throw OndrelError(QStringLiteral("a database needs four categories and no negative count"));
    if (shape.bigCategoryItems > shape.items)
        throw OndrelError(QStringLiteral("the big category cannot hold more than every item"));
    // Slots cannot carry the tag, so they are left out of the limit: 1000 items with 20 per page
    // allow at most 1060 tagged names. Without this check the marking loop would read past the end
    // of `taggable`.
    if (shape.taggedItems > shape.items + 3 * pageItems)
        throw OndrelError(QStringLiteral("more tagged names than category and page items"));

    requireFresh(programDir);
    CurrentDirGuard guard;
    // The program writes the schema and the seed rows itself, so they are exactly its own.
    {
        // The inner scope ends this object before the second connection is opened on the same
        // file.
        MySqlite created(programDir);
    }

    sqlite3* db = nullptr;
    const QByteArray path =
        QDir(programDir).filePath(QString::fromLatin1(MySqlite::FileName)).toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. SQLite can
    // hand back a handle even when opening fails, so it is closed in that case as well.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw OndrelError(QStringLiteral("cannot open %1").arg(QString::fromUtf8(path)));
    }
    sqlite3_stmt* insertLine = nullptr;
    sqlite3_stmt* insertItem = nullptr;
    // Captures by reference because the statements are prepared later. Finalizing a null statement
    // does nothing, so this works at whatever point the filling stopped.
    auto close = [&] {
        sqlite3_finalize(insertLine);
        sqlite3_finalize(insertItem);
        sqlite3_close_v2(db);
    };

    Summary summary;
    try {
        Random random(shape.seed);
        // Rows become permanent only at COMMIT; closing the connection earlier rolls them back.
        // One transaction also avoids a disk sync per row.
        exec(db, "BEGIN");

        if (sqlite3_prepare_v2(db, "INSERT INTO Line (name) VALUES (?)", -1, &insertLine,
                               nullptr) != SQLITE_OK)
            failed(db, "prepare");
        // The seed rows hold IDs 1 to 4, which is why a shape needs at least four categories. IDs
        // of added ones are read back from SQLite.
        QList<qint64> categoryIds{1, 2, 3, 4};
        for (int i = 4; i < shape.categories; ++i) {
            const quint32 n = quint32(i - 4);
            QString name = text(kCategoryNames[n % sizeOf(kCategoryNames)]);
            // There are 14 names, so the fifteenth added category (n = 14) takes the first name
            // with " 2".
            if (n >= sizeOf(kCategoryNames))
                name += QStringLiteral(" %1").arg(n / sizeOf(kCategoryNames) + 1);
            bindText(db, insertLine, 1, name);
            if (sqlite3_step(insertLine) != SQLITE_DONE)
                failed(db, "insert category");
            sqlite3_reset(insertLine);
            categoryIds.append(sqlite3_last_insert_rowid(db));
        }
        summary.categories = int(categoryIds.size());

        // Which container each row goes to, then shuffled: a real history adds to many
        // categories in turn, so item IDs interleave them.
        QList<int> containers;
        containers.reserve(shape.items + 3 * pageItems + 6);
        for (int i = 0; i < shape.bigCategoryItems; ++i)
            containers.append(int(categoryIds.first()));
        // A category with an exact count is kept out of the weighted draw, which would otherwise
        // add to it. At least three categories remain, each weighing 1 to 6, so `total` is never
        // 0.
        const QList<qint64> rest = shape.bigCategoryItems > 0 ? categoryIds.mid(1) : categoryIds;
        QList<quint32> weights;
        quint32 total = 0;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            weights.append(1 + random.below(6));
            total += weights.last();
        }
        for (int i = shape.bigCategoryItems; i < shape.items; ++i) {
            // Walks the weights until r falls inside one. With weights 3, 1, 5 and r = 4: subtract
            // 3, then 1, leaving 0, which picks the third. As r is below `total`, k stays in
            // range.
            quint32 r = random.below(total);
            qsizetype k = 0;
            while (r >= weights[k])
                r -= weights[k++];
            containers.append(int(rest[k]));
        }
        for (int page : {Cid::FixedPage1, Cid::FixedPage2, Cid::FixedPage3})
            for (int i = 0; i < pageItems; ++i)
                containers.append(page);
        for (int i = 0; i < 6; ++i)
            containers.append(Cid::Slots);
        random.shuffle(containers);

        // The tagged rows: any rows but the slots, whose names are their slots' names.
        QList<qsizetype> taggable;
        for (qsizetype i = 0; i < containers.size(); ++i)
            if (containers[i] != Cid::Slots)
                taggable.append(i);
        // Marking the first entries of a shuffled index list tags that many different rows;
        // drawing indexes one by one could hit a row twice and fall short.
        random.shuffle(taggable);
        QList<bool> tagged(containers.size(), false);
        for (int i = 0; i < shape.taggedItems; ++i)
            tagged[taggable[i]] = true;

        QList<int> slotNumbers{1, 2, 3, 4, 5, 6};
        random.shuffle(slotNumbers);

        if (sqlite3_prepare_v2(db,
                               "INSERT INTO line_next (name, cid, icon, type, filepath) "
                               "VALUES (?, ?, ?, ?, ?)",
                               -1, &insertItem, nullptr) != SQLITE_OK)
            failed(db, "prepare");
        RowMaker maker(random, programDir, shape, summary);
        for (qsizetype i = 0; i < containers.size(); ++i) {
            const int cid = containers[i];
            // Slot rows get full content too and only lose their name below. So files, folders and
            // web addresses together equal category items, page items and slots together.
            Generated row = maker.make(cid);
            if (cid == Cid::Slots) {
                // Exactly six slot rows were queued, one for each number, so the list cannot run
                // out and no slot repeats.
                row.name = QStringLiteral("bottomButton%1").arg(slotNumbers.takeFirst());
                ++summary.slots;
            } else if (cid < 0) {
                ++summary.pageItems;
            } else {
                ++summary.categoryItems;
            }
            // Added after the icon and path were made, so neither contains the tag.
            if (tagged[i])
                row.name += QLatin1Char(' ') + searchTag();
            bindText(db, insertItem, 1, row.name);
            sqlite3_bind_int(insertItem, 2, cid);
            bindText(db, insertItem, 3, row.icon);
            sqlite3_bind_int(insertItem, 4, row.type);
            bindText(db, insertItem, 5, row.filepath);
            if (sqlite3_step(insertItem) != SQLITE_DONE)
                failed(db, "insert item");
            // A stepped statement must be reset before it can be bound again; the next pass then
            // replaces all five values.
            sqlite3_reset(insertItem);
        }
        exec(db, "COMMIT");
    } catch (...) {
        // Undoes the uncommitted rows, but the seeded line.db and any PNGs already written stay.
        // Another attempt in the same folder is therefore refused by `requireFresh` until that
        // file is removed.
        close();
        throw;
    }
    close();
    return summary;
}

} // namespace bench
