#pragma once

#include "core/item.h"

#include <QPushButton>
#include <optional>

class BusyMark;
struct WidgetContext;

// A quick-launch slot of the bottom bar. Its object name ("bottomButton1".."bottomButton6") is
// the name its item is stored under, with the container -1.
class MyButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MyButton(const WidgetContext& context);

    struct Sub
    {
        bool isconn = false;
        std::optional<int> type;
        std::optional<QString> filepath;
    } sub;

    // Binds the slot to a stored record: its picture, type and target.
    void conncheck(const Item& item);
    // A drop on the slot is being looked up: the slot keeps its item until the new one is
    // stored, and shows a busy mark meanwhile.
    bool isPending() const;

public Q_SLOTS:
    void mycheck();

Q_SIGNALS:
    // A drop on the slot was stored as `item`, which the slot now launches.
    void dropped(const Item& item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void beginPending();
    void endPending();

    const WidgetContext* m_context = nullptr;
    int m_pending = 0; // drops still being looked up
    BusyMark* m_busy = nullptr;
    // Where the held left press was (global), and whether it has gone the drag distance since:
    // a drag is no click, wherever it ends.
    std::optional<QPoint> m_press;
    bool m_dragged = false;
};
