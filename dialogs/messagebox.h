#pragma once

#include <QMessageBox>
#include <QStringList>

// Every message box of the program goes through here, so tests can answer it without a loop.
namespace messagebox {

struct Shown
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
    QWidget* parent = nullptr;
};

// Shows `box` modally and returns when it is closed.
void exec(QMessageBox& box);

// Test seam: from now on boxes are recorded and closed at once instead of shown.
void setAnswerAutomatically(bool on);
QList<Shown>& shown();

// A critical box naming a launch target that could not be opened.
void launchFailed(QWidget* parent, const QString& target, const QString& reason);

// A box naming the item or category whose deletion could not be taken back, and why.
void undoFailed(QWidget* parent, const QString& name, const QString& reason);

} // namespace messagebox
