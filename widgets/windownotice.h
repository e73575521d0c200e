#pragma once

#include <QLabel>
#include <QTimer>

// A short notice over the bottom of a page area, gone by itself after a few seconds: why a drop
// stored nothing. Never modal and never in the way: clicks and drops go through it to what lies
// below, and a new notice replaces the one showing.
class WindowNotice : public QLabel
{
    Q_OBJECT

public:
    // Lies over the bottom of `area` and follows its size.
    explicit WindowNotice(QWidget* area);

    void showNotice(const QString& text);

    static constexpr int shownMs = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTimer m_hide;
};
