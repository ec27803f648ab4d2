#pragma once

#include "ui/controls/ShapedButton.h"

class AppModel;

// The two round buttons at the right end of the notch header.

// Flips the model's quit question: bright while it shows, dim otherwise. Named "powerButton".
class PowerButton final : public ShapedButton
{
    Q_OBJECT

public:
    explicit PowerButton(AppModel &model, QWidget *parent = nullptr);

    // The symbol's colour now: bright while the question shows.
    QColor symbolColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
};

// Opens the main window on its settings page, once the main window exists; until then a click
// does nothing. Named "settingsButton".
class SettingsButton final : public ShapedButton
{
    Q_OBJECT

public:
    explicit SettingsButton(AppModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
};
