#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

// Where the main window stands, as its config row keeps it: the top-left corner of its frame
// in the virtual desktop's coordinates, stored as the text "x,y".
namespace windowplace {

// The place `text` names; nothing unless it is two integers, "x,y" (spaces around each allowed).
std::optional<QPoint> parse(const QString& text);
QString format(QPoint place);

// Where a window of frame `frame` goes so that it is fully visible: `frame`'s own place when it
// lies wholly inside one of `screens` (their available areas); otherwise the nearest place on
// the screen it overlaps most, or, overlapping none, on the screen nearest to it. A window
// larger than that screen keeps its top-left corner on it. With no screens, `frame`'s place.
QPoint fit(const QRect& frame, const QList<QRect>& screens);

} // namespace windowplace
