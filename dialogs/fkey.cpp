/*
 * Builds the global key dialog in code and turns its widgets into one chosen key. present() loads
 * a key and its outcome into the widgets, which then hold the choice until chosenKey() reads it
 * back. Confirm emits that choice and leaves the window open, while cancel closes it and emits
 * nothing. The status line comes from outcomeText(), which needs no dialog and so serves other
 * callers too.
 */
#include "fkey.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The look of the name entry dialog: its gradient, its white prompt and its two buttons.
const char* const Style =
    "*{font: 10pt \"宋体\";}"
    "#keyForm{background-color:qlineargradient(spread:pad, x1:0.494, y1:0.00568182, x2:0.523, "
    "y2:1, stop:0 rgba(63, 200, 232, 255), stop:1 rgba(114, 204, 233, 255));"
    "border:1px solid rgb(51, 139, 159);}"
    "#keyTitle{color: rgb(255, 255, 255); font: 11pt \"新宋体\";}"
    "#keyOn,#keyStatus{color: rgb(255, 255, 255);}"
    "#Button_confirm{border-radius:3px;color: rgb(255, 255, 255);background-color: rgb(244, 74, "
    "86);}"
    "#Button_cancel{border-radius:3px;color: rgb(255, 255, 255);background-color: rgb(121, 90, "
    "172);}"
    "#Button_confirm:hover,#Button_cancel:hover{background-color: rgb(62, 77, 91);}"
    "#keyEdit{border-radius:3px;}";

QKeySequence defaultKey()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space);
}

} // namespace

Fkey::Fkey() : ChildWindow(Kind::Dialog)
{
    // The object names set here and below are the # selectors in Style; renaming one on either
    // side drops its styling.
    setObjectName(QStringLiteral("keyForm"));
    setWindowTitle(tr("全局快捷键"));
    auto* surface = new QWidget(this);
    auto* layout = new QVBoxLayout(surface);
    auto* title = new QLabel(tr("全局快捷键"), surface);
    title->setObjectName(QStringLiteral("keyTitle"));
    title->setAlignment(Qt::AlignCenter);
    keyOn = new QCheckBox(tr("启用全局快捷键"), surface);
    keyOn->setObjectName(QStringLiteral("keyOn"));
    keyEdit = new QKeySequenceEdit(surface);
    keyEdit->setObjectName(QStringLiteral("keyEdit"));
    keyEdit->setMinimumHeight(30);
    keyStatus = new QLabel(surface);
    keyStatus->setObjectName(QStringLiteral("keyStatus"));
    keyStatus->setWordWrap(true);
    keyStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Button_confirm = new QPushButton(tr("确定"), surface);
    Button_confirm->setObjectName(QStringLiteral("Button_confirm"));
    Button_confirm->setMinimumHeight(32);
    Button_cancel = new QPushButton(tr("取消"), surface);
    Button_cancel->setObjectName(QStringLiteral("Button_cancel"));
    Button_cancel->setMinimumHeight(32);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_confirm);
    buttons->addWidget(Button_cancel);
    layout->addWidget(title);
    layout->addWidget(keyOn);
    layout->addWidget(keyEdit);
    layout->addWidget(keyStatus);
    layout->addLayout(buttons);
    setCentralWidget(surface);
    // Style holds Chinese font names, so it has to be decoded as UTF-8.
    setStyleSheet(QString::fromUtf8(Style));
    setFixedSize(300, 210);

    // One combination is a global key: a second one typed replaces the first.
    connect(keyEdit, &QKeySequenceEdit::keySequenceChanged, this,
            [this](const QKeySequence& typed) {
                // With Ctrl+A, Ctrl+B typed, count() is 2 and typed[1], Ctrl+B, stays. Setting it
                // emits the signal again, now with a count of 1, so the handler runs once more and
                // stops.
                if (typed.count() > 1)
                    keyEdit->setKeySequence(QKeySequence(typed[typed.count() - 1]));
            });
    // Ticking the switch must not open the field where no key can be taken, hence m_supported.
    connect(keyOn, &QCheckBox::toggled, this,
            [this](bool on) { keyEdit->setEnabled(on && m_supported); });
    connect(Button_confirm, &QPushButton::clicked, this, [this] { Q_EMIT confirmed(chosenKey()); });
    connect(Button_cancel, &QPushButton::clicked, this, &QWidget::close);
}

void Fkey::present(const QKeySequence& key, Outcome outcome, bool supported, bool wayland,
                   const QString& boundName)
{
    // Set before the switch below: setChecked() may emit toggled, whose handler reads this flag.
    m_supported = supported;
    // Turned off, the field keeps a key to turn on again with: the default one.
    keyEdit->setKeySequence(key.isEmpty() ? defaultKey() : key);
    // For an empty key the field shows Ctrl+Alt+Space with the switch off, so chosenKey() still
    // returns an empty sequence; ticking the switch makes it return Ctrl+Alt+Space.
    keyOn->setChecked(!key.isEmpty());
    // Needed besides the toggled handler, since setChecked() emits nothing when the switch already
    // stands that way.
    keyEdit->setEnabled(supported && !key.isEmpty());
    // Lack of support overrides the outcome passed in: even Held is then shown as NotAvailable.
    keyStatus->setText(
        outcomeText(supported ? outcome : Outcome::NotAvailable, wayland, boundName));
}

QKeySequence Fkey::chosenKey() const
{
    // A ticked switch over a cleared field counts as off too, which also keeps the [0] below
    // within range.
    if (!keyOn->isChecked() || keyEdit->keySequence().isEmpty())
        return {};
    return QKeySequence(keyEdit->keySequence()[0]);
}

QString Fkey::outcomeText(Outcome outcome, bool wayland, const QString& boundName)
{
    // NotAvailable alone breaks out of the switch, to the texts below that depend on `wayland`;
    // the other outcomes return their line directly.
    switch (outcome) {
    case Outcome::Held:
        if (!boundName.isEmpty())
            return tr("桌面已绑定 %1，按下即可显示或隐藏本程序。").arg(boundName);
        return tr("快捷键已生效，在任何窗口中按下都可显示或隐藏本程序。");
    case Outcome::Pending:
        return tr("正在等待桌面确认该快捷键…");
    case Outcome::Refused:
        return tr("桌面没有绑定该快捷键，请换一个，或在桌面的快捷键设置中查看。");
    case Outcome::Off:
        return tr("全局快捷键已关闭。");
    case Outcome::TakenByAnother:
        return tr("该快捷键已被其他程序占用，请换一个。");
    case Outcome::NotAKey:
        return tr("该快捷键无法使用：需含 Ctrl、Alt 或 Win 键（功能键除外），"
                  "请换一个。");
    case Outcome::NotAvailable:
        break;
    }
    if (wayland)
        return tr("此桌面不允许程序设置全局快捷键。请在桌面自己的快捷键设置中"
                  "添加一个快捷键，运行命令：ondrel --toggle");
    return tr("此系统不支持全局快捷键。");
}

void Fkey::keyPressEvent(QKeyEvent* event)
{
    // The key field takes every key while it records; what reaches the window is Escape
    // pressed elsewhere.
    if (event->key() == Qt::Key_Escape)
        Button_cancel->click();
    else
        ChildWindow::keyPressEvent(event);
}
