/*
 * Sends message boxes through one exec(), which runs them modally or, in automatic mode, only
 * records them. The failure warnings are built by warn() and take the same path.
 */
#include "messagebox.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace messagebox {

namespace {
bool g_automatic = false;
QList<Shown> g_shown;
} // namespace

void exec(QMessageBox& box)
{
    if (g_automatic) {
        Shown s{box.icon(), box.windowTitle(), box.text(), {}, box.parentWidget()};
        const QList<QAbstractButton*> buttons = box.buttons();
        for (QAbstractButton* b : buttons)
            s.buttons.append(b->text());
        g_shown.append(s);
        // The box never runs here, so it has no clicked button afterwards.
        return;
    }
    box.exec();
}

void setAnswerAutomatically(bool on)
{
    g_automatic = on;
    // Cleared when switching off as well, so read the records before that.
    g_shown.clear();
}

QList<Shown>& shown()
{
    return g_shown;
}

namespace {

// A warning with the one button "返回"; `text` holds names as typed, never markup.
void warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.addButton(QCoreApplication::translate("messagebox", "返回"), QMessageBox::AcceptRole);
    exec(box);
}

} // namespace

void launchFailed(QWidget* parent, const QString& target, const QString& reason)
{
    // Both values go in with one arg() call, so a "%2" inside `target` stays literal instead of
    // being replaced by `reason`.
    warn(parent, QCoreApplication::translate("messagebox", "打开失败"),
         QCoreApplication::translate("messagebox", "无法打开：%1\n%2").arg(target, reason));
}

void undoFailed(QWidget* parent, const QString& name, const QString& reason)
{
    warn(parent, QCoreApplication::translate("messagebox", "撤销失败"),
         QCoreApplication::translate("messagebox", "无法撤销删除：%1\n%2").arg(name, reason));
}

} // namespace messagebox
