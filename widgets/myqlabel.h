#pragma once

#include "core/item.h"

#include <QLabel>
#include <QPixmap>
#include <optional>

class LaunchOptions;
class QMenu;
class line_next;
struct WidgetContext;

// A tile: one item's picture and name inside an item pane. Opens its item on a click or a
// double click, as the option flags say; its menu renames or deletes the item. It works with its
// pane's context and reports through its pane.
class myQLabel : public QLabel
{
    Q_OBJECT

public:
    explicit myQLabel(line_next* pane);

    // A tile is a square of this side, whatever its item.
    static constexpr int Side = 72;
    ~myQLabel() override;

    struct Sub
    {
        qint64 ID = 0;
        qint64 cid = 0; // the item's container
        QString filepath;
        QString type;
    } sub;
    line_next* next = nullptr;

    // Fills `sub`, the picture and the name from a stored record.
    void setItem(const Item& item);
    // Shows `name` elided at the right to the tile's width.
    void priSetText(const QString& name);
    // The item's whole name, as given to priSetText().
    const QString& itemName() const { return m_name; }
    QMenu* menu();
    // Opens the item as a click does: the after-open action follows, a failure is shown.
    void launch();

    // A tile's size is fixed: its hints cannot change its geometry, and measuring its text for
    // them (once per tile on every grid layout) costs more than everything else a tile does.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void on_context_menu(const QPoint& pos);
    void menu_action(QAction* action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void open();
    void deleteItem();
    // Its pane's context; none for a tile without a pane.
    const WidgetContext* context() const;
    const LaunchOptions& options() const;

    QMenu* popMenu = nullptr;
    QString m_name;
    QString m_picturePath;
    QPixmap m_picture;
    bool m_pictureLoaded = false;
    // Set by the second press of a double click, cleared by its release (and by any press).
    bool m_inDoubleClick = false;
    // Where the held press was (global); none once it has become a window drag.
    std::optional<QPoint> m_press;
    bool m_dragged = false; // the held press moved the window: its release opens nothing
};
