/*
 * Builds a row of emoji buttons in a popup window and reports the one clicked through picked. The
 * popup handles no reaction itself, so its creator has to connect to that signal.
 */
#include "ui/team/TapbackPicker.h"

#include "look/Theme.h"

#include <QHBoxLayout>
#include <QToolButton>

TapbackPicker::TapbackPicker(const QStringList &held, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("tapbackPicker"));
    // Closing by a choice or by a click outside both delete the popup, so don't keep a plain
    // pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    for (const QString &emoji : TapbackPicker::emoji()) {
        auto *button = new QToolButton(this);
        button->setText(emoji);
        button->setFixedSize(34, 34);
        button->setFont(Theme::font(20));
        button->setAutoRaise(true);
        // A radius of 17 is half the button's 34, which makes the mark a circle.
        if (held.contains(emoji))
            button->setStyleSheet(QStringLiteral("QToolButton{background:rgba(255,255,255,51);border-radius:17px;}"));
        connect(button, &QToolButton::clicked, this, [this, emoji] {
            Q_EMIT picked(emoji);
            close();
        });
    }
}

const QStringList &TapbackPicker::emoji()
{
    static const QStringList list{QStringLiteral("❤️"), QStringLiteral("👍"), QStringLiteral("👎"),
                                  QStringLiteral("😂"), QStringLiteral("‼️"), QStringLiteral("❓")};
    return list;
}
