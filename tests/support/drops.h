#pragma once

#include "widgets/droppath.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>

// Synthetic drags: a drag enters the middle of a widget and drops there, the two events a drag
// manager delivers. One drag answers two questions, and each helper's name says which one it
// returns: whether the drag was accepted on entering (what the drag manager asks before it
// delivers the drop at all), or whether the drop itself was accepted.

struct DropAnswers
{
    bool acceptedOnEnter = false;
    bool acceptedOnDrop = false;
};

// The intake answers a drop from the event loop once its lookups are done: waits until every
// text dropped so far has its answer (stored or told why not). False when one is still
// waiting after 30 s.
inline bool settleDrops()
{
    return QTest::qWaitFor([] { return dropsInFlight() == 0; }, 30'000);
}

// Delivers the drag and the drop, and returns the answers the drag source heard, which come
// at once; what the drop stores comes later, and is waited for unless `settle` is false.
inline DropAnswers deliverDrop(QWidget* target, const QMimeData& mime, bool settle = true)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    if (settle && !settleDrops())
        qWarning("a drop was still unanswered after 30 s");
    return {enter.isAccepted(), drop.isAccepted()};
}

inline bool dropMimeAcceptedOnDrop(QWidget* target, const QMimeData& mime)
{
    return deliverDrop(target, mime).acceptedOnDrop;
}

inline bool dropTextAcceptedOnEnter(QWidget* target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    return deliverDrop(target, mime).acceptedOnEnter;
}

inline bool dropTextAcceptedOnDrop(QWidget* target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    return deliverDrop(target, mime).acceptedOnDrop;
}

inline bool dropUrlsAcceptedOnDrop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    return deliverDrop(target, mime).acceptedOnDrop;
}

// What a file manager puts in a drag's text: the file URL of one path.
inline QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}
