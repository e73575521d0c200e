#pragma once

#include "core/item.h"

#include <QPushButton>

// A quick-launch slot of the bottom bar. Its object name ("bottomButton1".."bottomButton6") is
// the name its item is stored under, with the container -1.
class MyButton : public QPushButton
{
    Q_OBJECT

public:
    MyButton();

    struct Sub
    {
        bool isconn = false;
        std::optional<int> type;
        std::optional<QString> filepath;
    } sub;

    // Binds the slot to a stored record: its picture, type and target.
    void conncheck(const Item& item);

public Q_SLOTS:
    void mycheck();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
