#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;

// The welcome window of a new person: dark, 960 × 620, the binary wave behind the app's icon,
// name, subtitle and "Get Started". Closing it in any way marks onboarding done and, 0.35 s
// later, starts the setup in the notch. Children: "getStarted".
class OnboardingWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingWindow(QWidget *parent = nullptr);

    static constexpr int width = 960;
    static constexpr int height = 620;

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_finished = false;
};

// Shows the window once and starts the setup after it closes.
class OnboardingWindowController final : public QObject
{
    Q_OBJECT

public:
    explicit OnboardingWindowController(AppModel &model, QObject *parent = nullptr);
    ~OnboardingWindowController() override;

    void show();
    OnboardingWindow *window() const { return m_window; }

    static constexpr qint64 setupDelayMs = 350;

private:
    void finish();

    AppModel &m_model;
    QPointer<OnboardingWindow> m_window;
};
