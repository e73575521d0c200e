#include "pendingtile.h"

#include "myqlabel.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int kSteps = 12;
constexpr int kStepMs = 80;

} // namespace

BusyMark::BusyMark(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Side, Side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::BusyCursor);
}

QSize BusyMark::sizeHint() const
{
    return {Side, Side};
}

void BusyMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    // A three-quarter arc that starts a step further on each time; angles in 1/16 degree.
    painter.drawArc(ring, -m_step * (360 / kSteps) * 16, 270 * 16);
}

void BusyMark::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_turn.timerId())
        return QWidget::timerEvent(event);
    m_step = (m_step + 1) % kSteps;
    update();
}

void BusyMark::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start(kStepMs, this);
}

void BusyMark::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

PendingTile::PendingTile(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("pendingTile"));
    setFixedSize(myQLabel::Side, myQLabel::Side);
    setCursor(Qt::BusyCursor);
    setToolTip(text.trimmed());
    setAccessibleName(tr("正在添加：%1").arg(text.trimmed()));
    // Both ends of a path or an address say most: its start (the scheme, the drive) and its
    // name.
    m_shown = fontMetrics().elidedText(text.trimmed(), Qt::ElideMiddle, myQLabel::Side - 4);
    auto* mark = new BusyMark(this);
    mark->move((myQLabel::Side - BusyMark::Side) / 2, 12);
}

QSize PendingTile::sizeHint() const
{
    return {myQLabel::Side, myQLabel::Side};
}

QSize PendingTile::minimumSizeHint() const
{
    return sizeHint();
}

void PendingTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Under the text where a tile has its name, below where its picture stands.
    const QRect textArea(2, 12 + BusyMark::Side + 8, width() - 4, fontMetrics().height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop, m_shown);
}
