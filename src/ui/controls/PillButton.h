#pragma once

#include "ui/controls/ShapedButton.h"

#include <functional>

// The capsule button of the shared controls: a symbol and a title in a row. Prominent draws
// black content on a white capsule; otherwise primary text on a faint capsule with the rim.
// A disabled pill is drawn at 40 % and does not act.
class PillButton final : public ShapedButton
{
    Q_OBJECT

public:
    PillButton(const QString &title, const QString &icon, bool prominent,
               std::function<void()> action, QWidget *parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString &title);
    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_prominent = false;
    std::function<void()> m_action;
};
