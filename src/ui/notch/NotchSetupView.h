#pragma once

#include <QWidget>

class AppModel;
class QVBoxLayout;

// The five setup steps in the open notch, in place of the tabs while the model is setting up:
// where the panel lives, roles, three questions, starters and the features. Each step opens
// with the header row (title, the gap under the camera, Back and the white pill); the step and
// every answer live on the model. Children: "setupTitle", "setupBack", "setupNext",
// "setupOpenAtLogin", "role-<raw value>", "placement-<n>", "starter-<n>", "answer-Yes"/"-No"
// per question row "question-<n>", "setupFeature-<raw value>".
class NotchSetupView final : public QWidget
{
    Q_OBJECT

public:
    NotchSetupView(AppModel &model, int headerHeight, QWidget *parent = nullptr);

    // "Done": the login item as the switch says (unless on a separate settings suite), then
    // the setup ends.
    void finish();
    bool openAtLogin() const { return m_openAtLogin; }
    void setOpenAtLogin(bool on) { m_openAtLogin = on; }

private:
    void rebuild();
    void refresh();
    QWidget *header(const QString &title, QWidget *controls);
    QWidget *placementStep();
    QWidget *roleStep();
    QWidget *questionsStep();
    QWidget *startersStep();
    QWidget *featuresStep();
    void go(int step);

    AppModel &m_model;
    int m_headerHeight;
    bool m_openAtLogin = true;
    QVBoxLayout *m_column;
    QWidget *m_step = nullptr;
    int m_builtStep = -1;
};
