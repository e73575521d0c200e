#pragma once

#include <QBasicTimer>
#include <QString>
#include <QWidget>

// A small turning arc: something is being looked up. It turns only while shown, so a hidden
// pane's marks cost nothing.
class BusyMark : public QWidget
{
    Q_OBJECT

public:
    explicit BusyMark(QWidget* parent = nullptr);

    static constexpr int Side = 16;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QBasicTimer m_turn;
    int m_step = 0;
};

// The place of a dropped text whose item is still being looked up (a page's title fetched, a
// file's picture captured): a tile of a tile's size where the item's tile will appear, with
// the text shortened and a busy mark, and the busy cursor over it. It gives way to the tile
// when the item is stored, and goes when nothing is.
class PendingTile : public QWidget
{
    Q_OBJECT

public:
    explicit PendingTile(const QString& text, QWidget* parent = nullptr);

    // The dropped text, whole.
    const QString& text() const { return m_text; }
    // What the tile shows of it.
    const QString& shownText() const { return m_shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_shown;
};
