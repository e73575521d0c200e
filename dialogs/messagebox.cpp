/*
 * Shows message boxes modally or, in automatic mode, records their contents in a file-wide list
 * and returns at once without showing them.
 */
#include "messagebox.h"

#include <QAbstractButton>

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
        return;
    }
    box.exec();
}

void setAnswerAutomatically(bool on)
{
    g_automatic = on;
    g_shown.clear();
}

QList<Shown>& shown()
{
    return g_shown;
}

void launchFailed(QWidget* parent, const QString& target, const QString& reason)
{
    // One arg() call fills both places, so a "%2" inside the target is not replaced by the reason.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("打开失败"),
                    QStringLiteral("无法打开：%1\n%2").arg(target, reason), QMessageBox::NoButton,
                    parent);
    // Under Qt's default AutoText, a target or reason holding tags could be rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("返回"), QMessageBox::AcceptRole);
    exec(box);
}

} // namespace messagebox
