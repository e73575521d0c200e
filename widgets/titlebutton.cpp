#include "titlebutton.h"

#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

namespace {

const QLatin1String doubled("&&");
const QLatin1Char single('&');

// The count at the end of a title, " {N}", or nothing for a text without one.
qsizetype countLength(const QString& title)
{
    const qsizetype brace = title.lastIndexOf(QLatin1String(" {"));
    return brace >= 0 && title.endsWith(QLatin1Char('}')) ? title.size() - brace : 0;
}

} // namespace

TitleButton::TitleButton(QWidget* parent) : QPushButton(parent) {}

QString TitleButton::wholeText() const
{
    return text().replace(doubled, QString(single));
}

int TitleButton::textRoom() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

QString TitleButton::shownText() const
{
    const QString whole = wholeText();
    const QFontMetrics metrics = fontMetrics();
    const int room = textRoom();
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    const QString count = whole.right(countLength(whole));
    const QString name = whole.left(whole.size() - count.size());
    QString cut = metrics.elidedText(name, Qt::ElideRight, room - metrics.horizontalAdvance(count));
    // Name and count measured apart can fit where the whole title, measured as one text, does
    // not by a pixel: the name gives up one more character.
    if (cut == name)
        cut = metrics.elidedText(name, Qt::ElideRight, metrics.horizontalAdvance(name) - 1);
    return cut + count;
}

QSize TitleButton::sizeHint() const
{
    // What it asks of its row is room for an ellipsis and the whole count, at the height the
    // title has; it grows into whatever more the row gives. Asking for the whole title would make
    // the row squeeze the marker beside it whenever a title is too long.
    const QString whole = wholeText();
    const QFontMetrics metrics = fontMetrics();
    const QString shortest = QStringLiteral("…") + whole.right(countLength(whole));
    QSize size = QPushButton::sizeHint();
    size.rwidth() += metrics.horizontalAdvance(shortest) - metrics.horizontalAdvance(whole);
    return size;
}

QSize TitleButton::minimumSizeHint() const
{
    return sizeHint();
}

bool TitleButton::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QPushButton::event(event);
    // Asked at the moment it shows, so that it follows the width and the count as they are.
    const QString whole = wholeText();
    if (shownText() == whole) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // A tooltip reads markup whenever its text looks like it: the title goes in escaped, in a
    // paragraph that keeps its blanks and still wraps a long one.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       QStringLiteral("<p style=\"white-space:pre-wrap\">") +
                           whole.toHtmlEscaped() + QStringLiteral("</p>"),
                       this, rect());
    return true;
}

void TitleButton::paintEvent(QPaintEvent*)
{
    // QPushButton's own painting, with the text that fits.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText().replace(single, doubled);
    painter.drawControl(QStyle::CE_PushButton, option);
}
