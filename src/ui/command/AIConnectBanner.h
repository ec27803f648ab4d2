#pragma once

#include <QWidget>

#include <functional>

class AIConnect;
class QLabel;
class QStackedWidget;

// The large card inviting the person to let their AI clients use the notch, over the drifting
// glows. Children: "bannerConnect", "bannerConnected", "bannerHowItWorks", "bannerProblem".
class AIConnectBanner final : public QWidget
{
    Q_OBJECT

public:
    AIConnectBanner(AIConnect &ai, std::function<void()> openAI, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    AIConnect &m_ai;
    QWidget *m_flow;
    QWidget *m_connect;
    QLabel *m_connected;
    QLabel *m_problem;
};
