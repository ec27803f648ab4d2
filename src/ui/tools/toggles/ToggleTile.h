#pragma once

#include "ui/controls/HoverRow.h"

class QLabel;

// One toggle: a round icon badge (orange while on), the title and, at full size, a detail
// line, with an optional accessory at the trailing end. A click anywhere runs the action.
class ToggleTile final : public HoverRow
{
    Q_OBJECT

public:
    ToggleTile(bool compact, QWidget *parent = nullptr);

    void set(const QString &icon, const QString &title, const QString &detail, bool isOn);
    void setAccessory(QWidget *accessory);

    QString icon() const { return m_icon; }
    QString title() const;
    QString detail() const;
    bool isOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_compact;
    bool m_on = false;
    QString m_icon;
    QWidget *m_badge;
    QLabel *m_title;
    QLabel *m_detail;
};
