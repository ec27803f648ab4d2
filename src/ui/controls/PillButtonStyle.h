#pragma once

#include "ui/controls/ShapedButton.h"

// The shared capsule look of a text button: prominent for a page's main action (black on a
// white capsule, dimmed when disabled), quiet otherwise (on the glass capsule, red when
// destructive, never dimmed by the style).
struct PillButtonStyle final
{
    bool prominent = false;
};

// A text button drawn in PillButtonStyle.
class PillStyledButton final : public ShapedButton
{
    Q_OBJECT

public:
    explicit PillStyledButton(const QString &title, PillButtonStyle style = {},
                              QWidget *parent = nullptr);

    PillButtonStyle pillStyle() const { return m_style; }
    void setPillStyle(PillButtonStyle style);
    // The destructive role: a quiet pill draws its title in the alert red.
    bool isDestructive() const { return m_destructive; }
    void setDestructive(bool destructive);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyFont();

    PillButtonStyle m_style;
    bool m_destructive = false;
};
