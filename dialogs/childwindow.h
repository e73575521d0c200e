#pragma once

#include <QMainWindow>

class QKeyEvent;

// What the child windows of the main window share: each is a window of its own without a
// parent, a frameless tool window, application-modal and slightly translucent, hidden until it
// is opened and then centred over the main window (winmove). A child window derives from this
// and from its form class, and sets its form up on itself in its constructor.
class ChildWindow : public QMainWindow
{
    Q_OBJECT

public:
    // A dialog closes through its buttons (and the keys it gives them). A notice has no button:
    // any mouse press on it closes it, and so does Escape.
    enum class Kind
    {
        Dialog,
        Notice,
    };

    // Centres this window over `main`, the main window.
    void winmove(const QWidget* main);

protected:
    explicit ChildWindow(Kind kind);

    // For a notice: a press on `surface`, a child that handles presses itself and passes none
    // up to the window (a text box's viewport), closes the notice too.
    void closeOnPressIn(QWidget* surface);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Kind m_kind = Kind::Dialog;
};
