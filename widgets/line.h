#pragma once

#include "core/item.h"
#include "ui_line.h"

#include <QMainWindow>

class BusyMark;
class QMenu;
class line_next;
struct WidgetContext;

// A category header row: the expand marker and the title "name {count}". Lives inside the
// category page's list layout, directly above its item pane. What it cannot do within its own
// row (close the other categories, leave the page, name a category) it reports with a signal or
// asks through its context.
class line : public QMainWindow, public Ui_line
{
    Q_OBJECT

public:
    // `host` is the widget whose layout will hold the row. Taking it before the form is built
    // spares a second styling of the whole row when the layout adopts it.
    explicit line(const WidgetContext& context, QWidget* host = nullptr);
    ~line() override;

    qint64 ID = -1;
    // The category's item pane, directly below the row.
    line_next* pane = nullptr;

    // The title as shown: "name {count}" with the name exactly as typed.
    void setTitle(const QString& title);
    QString title() const;
    // Sets the count at the end of the title to `k`; the name before it stays as it is.
    void refreshpanetitle(int k);
    // The context menu, built when first needed.
    QMenu* menu();
    // Whether the row shows that drops on its closed category are still being looked up.
    bool showsPendingDrops() const;
    const WidgetContext& context() const { return *m_context; }

Q_SIGNALS:
    // The user opened this category (`ID`: its pane, its records read, is to be shown) or
    // closed it (-1); either way every other category is to close.
    void chose(qint64 ID);
    // The category's row was deleted from line.db: the row and its pane are to leave the page.
    // `category` is the row as line.db held it (as the title showed it, should line.db have
    // lost it before).
    void categoryDeleted(const Category& category);
    // A drop on the row was stored as `item`, now a tile of its pane.
    void dropped(const Item& item);

public Q_SLOTS:
    void mychoose();
    void on_context_menu(const QPoint& pos);
    void menu_action(QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void deleteCategory();
    // The busy mark at the row's end: shown while the category is closed and drops on it are
    // still being looked up, whose pending tiles wait unseen in its pane.
    void showPendingMark();

    const WidgetContext* m_context = nullptr;
    QMenu* popMenu = nullptr;
    BusyMark* m_pendingMark = nullptr;
};

// A header's title: the category's name, " {", its item count, "}".
QString headerTitle(const QString& name, int count);

// The name in a header's title: what precedes the count that ends it (the whole title when it
// ends in none).
QString titleName(const QString& title);

// The title rewrite on its own: the count that ends `title` (" {N}") becomes `k`. Digits in the
// name are the name's; a title that ends in no count is returned unchanged.
QString rewriteCount(const QString& title, int k);
