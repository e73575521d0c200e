#pragma once

#ifndef ONDREL_APPLICATION_LAYER
#error "app/mywindow.h is a header of the application layer; the layers below it do not include it"
#endif

#include "app/language.h"
#include "app/ondemand.h"
#include "app/undodeletion.h"
#include "core/item.h"
#include "dialogs/fabout.h"
#include "dialogs/fkey.h"
#include "dialogs/fmodif.h"
#include "dialogs/fset.h"
#include "dialogs/fsupport.h"
#include "platform/autostart.h"
#include "ui_form.h"
#include "widgets/keynavigator.h"
#include "widgets/widgetcontext.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

class GlobalKeyChoice;
class QMenu;
class QTimer;
class LauncherTray;
class line;
class line_next;
class WindowNotice;
class WindowPlacement;
namespace intake {
class DropQueue;
}

// The launcher's one main window: title bar, search row, page tabs, five pages and the bottom
// bar, built in a fixed order of steps. It gives the header rows, panes, tiles and slots what
// they work on, acts on what they report, and keeps the registry's lists of them. To the keys
// of its widgets it answers as their KeyNavigator.
class MyWindow : public QMainWindow, public Ui_MainWindow, public KeyNavigator
{
    Q_OBJECT

public:
    MyWindow();
    ~MyWindow() override;

    // The child windows, each made when first opened (or first reached for).
    OnDemand<Fsupport> fsupport;
    OnDemand<Fabout> fabout;
    OnDemand<Fset> fset;
    OnDemand<Fkey> fkey;                // the global key dialog
    QPushButton* pushButton1 = nullptr; // the menu button of the bottom bar
    QPushButton* pushButton2 = nullptr; // the settings button of the bottom bar
    QPointer<QWidget> obj;              // target of a pending rename
    int ctrol = NameMode::None;         // edit mode of the name entry dialog (NameMode)
    OnDemand<Fmodif> child_window;      // the name entry dialog
    QMenu* popMenu = nullptr;
    std::optional<QPoint> old_pos; // last pointer position of a window drag
    // Asks the window system to move the window with the pointer until the button is released;
    // false where it will not (X11 without a window manager, offscreen), and the window then
    // follows the pointer itself. Tests put a stand-in here.
    std::function<bool()> systemMove;

    // Puts the stored launch options in force, each read from its config row by name, and the
    // pinyin search switch from its own row.
    void inisqliteset();
    // The main menu's checkable entry "拼音搜索".
    QAction* pinyinAction() const;
    // The main menu's "撤销删除", enabled while a deletion of this session can be taken back.
    QAction* undoAction() const;
    // The main menu's checkable "窗口置顶"; disabled under Wayland.
    QAction* alwaysOnTopAction() const;
    // Keeps the window above the others, or lets it go back among them.
    void setAlwaysOnTop(bool on);
    // The main menu's "开机启动", checked as the autostart file or value says each time the
    // menu opens.
    QAction* autostartAction() const { return m_autostartAction; }
    // The main menu's "最小化到托盘"; null where there was no tray when the window was built.
    QAction* minimiseToTrayAction() const { return m_minimiseToTrayAction; }
    // The tray icon, made where the desktop had a tray when the window was built; null
    // elsewhere.
    LauncherTray* tray() const { return m_tray; }
    // What "开机启动" turns on and off: this program, started at login. Tests point it elsewhere.
    platform::Autostart autostart;

    // Minimises as the minimise button does: hidden to the tray when "最小化到托盘" is on and a
    // tray exists now, to the task bar otherwise.
    void minimiseWindow();
    // A click on the tray icon: a window in view is hidden, any other shown.
    void toggleShown();
    // Shown, out of the minimised state, raised and activated, the search box focused.
    void showAndFocus();
    // Whether a start at login stays in the tray: "最小化到托盘" is on and a tray exists.
    bool startsInTray() const;

    // The global key the window answers to and whose dialog "全局快捷键…" opens; none until
    // set (the dialog then says the key is not available). Not owned.
    void setGlobalKey(GlobalKeyChoice* choice);
    // Opens the global key dialog, showing the key chosen and whether it is held.
    void openGlobalKeyDialog();
    // Called up from outside (a later start, --show, the global key): shown, in front, and the
    // search box has the focus. `activationToken`: see SingleInstance::requested.
    void showLauncher(const QString& activationToken = {});
    // --toggle and the global key: hidden when it is the active window, else shown as above.
    void toggleLauncher(const QString& activationToken = {});

    void insertLine();
    // Adds a category at the end of the category page: its header row with `title` and, below
    // it, its pane, whose `count` records are read when it is first opened. While categories
    // above it are still out of view and unmade, it joins them: no row, and null is returned.
    line* insertCategory(qint64 ID, const QString& name, int count = 0);
    // Adds a category's pane, whose `count` records are read when it is first opened: at the
    // end of the page, or directly below its header row `above` when that is given.
    line_next* insertLine_next(qint64 ID, int count, line* above = nullptr);
    // The category page makes its header rows from the top as they come into view (a screen
    // ahead). These make every row still unmade, for a caller that must walk them all, the
    // rows that the view now needs, and the rows down to the one at `index` in page order.
    void makeAllRows();
    void makeRowsInView();
    void makeRowsThrough(int index);
    // The categories in page order, made or not: ID, name and item count.
    struct CategoryRecord
    {
        qint64 ID = 0;
        QString name;
        int count = 0;
    };
    // The categories still without a header row, in page order, after need::arr_line's.
    const QList<CategoryRecord>& unmadeCategories() const { return m_unmade; }
    // An item of unmade category `cid` was deleted, or one deleted was stored again.
    void unmadeItemRemoved(qint64 cid);
    void unmadeItemRestored(qint64 cid);
    void insert_order();
    void inserbottomButton();
    // Opens the name entry dialog for edit mode `mode`; returns at once.
    void show_child(int mode, const QString& title, const QString& placeholder,
                    QWidget* target = nullptr);
    // The same for what a menu entry asks.
    void askName(const NameRequest& request, QWidget* target = nullptr);

    // KeyNavigator: the search box, the pages and the header rows, for the keys.
    void focusSearch(const QString& typed) override;
    void findInSearch() override;
    void clearSearch() override;
    Page currentPage() const override;
    line_next* pagePane(Page page) const override;
    const QList<line*>& headerRows() const override;
    line* headerRow(int index) override;
    bool moreHeaderRows() const override;
    void revealHeader(line* header) override;

public Q_SLOTS:
    void myminclick();
    void mycloseclick();
    void mypanclick();
    void menucheck();
    void menu_action(QAction* action);
    void setcheck();
    void confirmclick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the press of a window drag was, until the pointer has left it by the drag distance
    // and the move has been handed to the window system or taken on by the window.
    std::optional<QPoint> dragPress;
    // The press has become a drag of the window: its release ends a move.
    bool m_dragging = false;

    // Shows one of the child windows centred over this one (by its winmove).
    template <class Child> void openChild(Child* child);

    // The Tab chain, the keys of the search box and Ctrl+F.
    void setUpKeyboard();
    // Gives the page just turned to its final layout before the next frame is painted.
    void fitPageToItsTiles();
    // Fills the search page with what the search box's text finds; throws when the search fails.
    void showSearchResults();

    // What the rows, panes, tiles and slots are built with.
    WidgetContext widgetContext();
    // Installs what a screen reader reads the tiles, headers and tabs through; before the form
    // is built, since Qt keeps the first interface it makes for a widget.
    static void installAccessibility();
    // The names a screen reader reads for the controls that show only a picture.
    void nameControls();
    // Page tab `index` (0 to 3) as read out.
    static QString tabName(int index);
    // A category's name or a fixed page's tab, for a search result's tile.
    QString containerName(qint64 cid) const;
    // The search page is read with the count of its results.
    void nameSearchResults(int count);
    // Tells the user, over the bottom of the pages, why a drop stored nothing.
    void showNotice(const QString& text);
    // A tile opened its item: the after-open action of the launch options.
    void afterOpen();
    // Category `ID` was opened from `chosen` (-1: closed): the others close.
    void closeOtherCategories(line* chosen, qint64 ID);
    // A category was deleted from its header's menu: its row and pane leave the page.
    void removeCategory(line* header);
    // Takes back the newest deletion: its row in line.db again and its header row or tiles in
    // their places. One that cannot be stored is told in a message box and stays to be tried
    // again.
    void undoDeletion();
    // A deleted category, stored again: its row and pane come back in their place, closed.
    void restoreCategory(const Category& category);
    // Keeps a deletion for "撤销删除": a category's, or an item's whose tile stood at `index`
    // of `pane`.
    void rememberDeletion(const Category& category);
    void rememberDeletion(line_next* pane, const Item& item, int index);
    // The tiles of the item of `entry`, whose row was stored again, where they stood.
    void restoreItemTiles(const UndoDeletion::Entry& entry);

    // A header row and its pane at `at` of the made rows (-1: after them).
    line* makeRow(qint64 ID, const QString& title, int count, qsizetype at = -1);
    // Keeps the place of the unmade rows below the made ones: their height, so that the page's
    // scroll range is that of every row made.
    void fitUnmadeSpace();
    int rowInsertIndex() const;

    // The intake of drops; made at the first drop.
    intake::DropQueue& dropQueue();
    intake::DropQueue* m_drops = nullptr;
    WidgetContext m_widgets = widgetContext();
    QAction* m_pinyinAction = nullptr; // the main menu's "拼音搜索", made with the menu
    QAction* m_undoAction = nullptr;   // the main menu's "撤销删除", made with the menu
    QAction* m_onTopAction = nullptr;  // the main menu's "窗口置顶", made with the menu
    WindowPlacement* m_placement = nullptr;
    QAction* m_autostartAction = nullptr;
    QAction* m_minimiseToTrayAction = nullptr;
    LauncherTray* m_tray = nullptr;
    bool m_minimiseToTray = false;
    // While the window is hidden to the tray: brings it back, minimised, should the tray go.
    QTimer* m_trayWatch = nullptr;

    // Both "开机启动" entries show what the file or value says now.
    void refreshAutostart();
    // "开机启动" was chosen, in either menu: the file or value follows, or the entries go back.
    void chooseAutostart(bool on);
    // "最小化到托盘" was chosen: stored in its config row, or the entry goes back.
    void chooseMinimiseToTray(bool on);
    // Stores the choice of a checkable entry that has just toggled itself; toggles it back and
    // returns false when line.db is read-only or the row cannot be written.
    bool storeToggle(QAction* action, const std::function<void()>& store);
    void hideToTray();
    // The tray icon, its menu's wiring and "最小化到托盘"'s stored state.
    void setUpTray();
    // The main menu's last entry, "语言 / Language", and its three choices.
    void addLanguageMenu();
    // One of them was chosen: stored in its config row when it differs from the stored one
    // (or the checks go back), in force at the next start.
    void chooseLanguage(language::Choice choice);
    QMenu* m_languageMenu = nullptr;
    language::Choice m_language = language::Choice::System; // as stored
    GlobalKeyChoice* m_globalKey = nullptr;
    // The dialog's confirm: the key tried, stored and the dialog closed, or shown what failed.
    void chooseGlobalKey(const QKeySequence& key);
    // Shows the global key dialog what the key chosen is, and what became of it.
    void presentGlobalKey();
    UndoDeletion m_deletions;
    // Counts the searches: a deleted item's place among search results holds for those results.
    int m_searchRound = 0;
    WindowNotice* m_notice = nullptr; // made with the first notice
    QList<CategoryRecord> m_unmade;
    // The rows of the fixed pages and the slots, read once at start-up until they are placed.
    QHash<int, QList<Item>> m_fixedRows;
    QSpacerItem* m_unmadeSpace = nullptr;
    int m_rowHeight = 0;
};
