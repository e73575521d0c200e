#pragma once

#include <QPushButton>

// The title button of a category header, which shows "name {count}". Its width is the row's,
// never the title's: a long name would otherwise widen the whole category page. A title too
// long for the button is painted with its name cut short by an ellipsis, the count " {N}"
// always whole. text() keeps the whole title (with "&" doubled, as a button reads it), and the
// accessible name the whole name (see accessible.cpp); a shortened title shows whole as the
// tooltip.
class TitleButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TitleButton(QWidget* parent = nullptr);

    // The title as painted at the button's present width: whole, or with its name shortened.
    // "&" is single here, as it shows.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The whole title as it shows ("&&" read as "&").
    QString wholeText() const;
    int textRoom() const;
};
