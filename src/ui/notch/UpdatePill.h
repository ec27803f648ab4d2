#pragma once

#include "ui/controls/ShapedButton.h"

class AppModel;
class QVariantAnimation;

// The two ways a waiting update is offered in the open notch, and the two actions they share.
namespace UpdateActions {
// Brings the app forward, then asks the updates for the release (which opens its page); with
// no update checker running only the first happens.
void installNow(AppModel &model, QWidget *from);
void showNotes(AppModel &model, bool show);
} // namespace UpdateActions

// The small white "Update Now" capsule in the header; installs now. Named "updatePill".
class UpdatePill final : public ShapedButton
{
    Q_OBJECT

public:
    explicit UpdatePill(AppModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshToolTip();

    AppModel &m_model;
    // Fades the pill in when a waiting version makes it appear.
    QVariantAnimation *m_fade = nullptr;
};

// The round "info" button of the edge panel's tab bar; shows the update notes. Named
// "updateInfoButton".
class UpdateInfoButton final : public ShapedButton
{
    Q_OBJECT

public:
    explicit UpdateInfoButton(AppModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshToolTip();

    AppModel &m_model;
};
