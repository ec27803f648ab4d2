#pragma once

#include "ui/controls/ShapedButton.h"

#include <QStringList>
#include <QWidget>

class AppModel;

// The question the power button raises, on a small glass card: "Are you sure to close
// Ombrel?", the running work that quitting would interrupt (read when the card is built), and
// "Cancel" and "Close Ombrel". Cancel, Escape and the power button withdraw the question; only
// a click on "Close Ombrel" ends the app, through the application's quit and so the delegate's
// quit flush. Children: "quitQuestion", "quitWarnings" with its "quitWarning" rows,
// "quitCancel", "quitClose".
class QuitAsk final : public QWidget
{
    Q_OBJECT

public:
    explicit QuitAsk(AppModel &model, QWidget *parent = nullptr);

    const QStringList &warnings() const { return m_warnings; }

    static constexpr int cardWidth = 288;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AppModel &m_model;
    QStringList m_warnings;
};

// The capsule buttons of the question.
class QuitAskButton final : public ShapedButton
{
    Q_OBJECT

public:
    enum class Kind { cancel, close };
    QuitAskButton(Kind kind, const QString &title, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    Kind m_kind;
};
