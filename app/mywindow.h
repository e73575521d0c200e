#pragma once

#include "core/item.h"
#include "ui_form.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

class Fabout;
class Fmodif;
class Fset;
class Fsupport;
class QMenu;
class line;
class line_next;

// The launcher's one main window: title bar, search row, page tabs, five pages and the bottom
// bar, built in a fixed order of steps.
class MyWindow : public QMainWindow, public Ui_MainWindow
{
    Q_OBJECT

public:
    MyWindow();
    ~MyWindow() override;

    Fsupport* fsupport = nullptr;
    Fabout* fabout = nullptr;
    Fset* fset = nullptr;
    QPushButton* pushButton1 = nullptr; // the menu button of the bottom bar
    QPushButton* pushButton2 = nullptr; // the settings button of the bottom bar
    QPointer<QWidget> obj;              // target of a pending rename
    int ctrol = NameMode::None;         // edit mode of the name entry dialog (NameMode)
    Fmodif* child_window = nullptr;
    QMenu* popMenu = nullptr;
    std::optional<QPoint> old_pos; // last pointer position of a window drag
    // Asks the window system to move the window with the pointer until the button is released;
    // false where it will not (X11 without a window manager, offscreen), and the window then
    // follows the pointer itself. Tests put a stand-in here.
    std::function<bool()> systemMove;

    // Refills the option flags from the config rows, one per row in table order.
    static void inisqliteset();

    void insertLine();
    // Adds a category's header row with `title` and, below it, its pane, filled from `items`
    // when given, else from the database.
    line* insertCategory(qint64 ID, const QString& title, const QList<Item>* items = nullptr);
    // Adds a category's pane, filled from `items` when given, else from the database.
    line_next* insertLine_next(qint64 ID, const QList<Item>* items = nullptr);
    void insert_order();
    void inserbottomButton();
    // Opens the name entry dialog for edit mode `mode`; returns at once.
    void show_child(int mode, const QString& title, const QString& placeholder,
                    QWidget* target = nullptr);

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

    // Shows one of the child windows centred over this one (by its winmove).
    template <class Child> void openChild(Child* child);

    // Gives the page just turned to its final layout before the next frame is painted.
    void fitPageToItsTiles();
};
