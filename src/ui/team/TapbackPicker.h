#pragma once

#include <QStringList>
#include <QWidget>

// The popup of tapbacks over a reply: one button per emoji, those the reply holds marked. A click
// picks one and closes the popup, which then deletes itself.
class TapbackPicker final : public QWidget
{
    Q_OBJECT

public:
    TapbackPicker(const QStringList &held, QWidget *parent);

    // The tapbacks offered, in order.
    static const QStringList &emoji();

Q_SIGNALS:
    void picked(const QString &emoji);
};
