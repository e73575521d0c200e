#pragma once

#include "ui_line.h"

#include <QMainWindow>

class QMenu;
class line_next;

// A category header row: the expand marker and the title "name {count}". Lives inside the
// category page's list layout, directly above its item pane.
class line : public QMainWindow, public Ui_line
{
    Q_OBJECT

public:
    // `host` is the widget whose layout will hold the row. Taking it before the form is built
    // spares a second styling of the whole row when the layout adopts it.
    explicit line(QWidget* host = nullptr);
    ~line() override;

    qint64 ID = -1;
    // The category's item pane, directly below the row.
    line_next* pane = nullptr;

    // The title as shown: "name {count}" with the name exactly as typed.
    void setTitle(const QString& title);
    QString title() const;
    // Rewrites every run of ASCII digits in the title with `k`.
    void refreshpanetitle(int k);
    // The context menu, built when first needed.
    QMenu* menu();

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

    QMenu* popMenu = nullptr;
};

// A header's title: the category's name, " {", its item count, "}".
QString headerTitle(const QString& name, int count);

// The title rewrite on its own: every maximal run of ASCII digits becomes `k`.
QString rewriteCount(const QString& title, int k);
