#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// The app's on/off switch: a 30 × 18 capsule, green when on, with a white knob resting 2 px
// from the end it is at. A click flips it with a short ease-out slide (only while it is on
// screen); setOn() from the caller's model moves it at once.
class NotchSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NotchSwitch(QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    // 0 off, 1 on; between the two while sliding.
    qreal knobProgress() const { return m_progress; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override;
    void checkStateSet() override;

private:
    QRectF trackRect() const;
    void moveKnob(bool animated);

    qreal m_progress = 0;
    QVariantAnimation *m_slide;
};
