/*
 * Stacks the AI settings in one scrolling column and ties the coding agents switch to the model's
 * feature set. A click writes the feature to the model, and the model's featuresChanged signal
 * sets the switch again, so changes made elsewhere show here too. The other sections are given
 * their part of the model and look after themselves.
 */
#include "ui/windows/AIPage.h"

#include "app/AppModel.h"
#include "ui/command/AIConnectSection.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/SettingsRow.h"
#include "ui/controls/SettingsSection.h"
#include "ui/windows/LeftRunningSection.h"
#include "ui/windows/VoiceSection.h"

#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 22;

} // namespace

AIPage::AIPage(AppModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("aiPage"));
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(kSpacing);
    column->addWidget(new AIConnectSection(model.ai(), content));
    column->addWidget(new VoiceSection(model, content));

    auto *agents = new SettingsSection(QStringLiteral("Coding agents"),
                                       QStringLiteral("Claude Code and Codex (in the ChatGPT app): a light around the notch "
                                                      "while they work, and their mark stops when they need you."),
                                       std::nullopt, content);
    m_agents = new NotchSwitch;
    m_agents->setObjectName(QStringLiteral("showAgents"));
    connect(m_agents, &QAbstractButton::clicked, this, [this](bool on) { m_model.setFeature(Feature::agents, on); });
    agents->addRow(new SettingsRow(QStringLiteral("Show them on the notch"), std::nullopt, std::nullopt, m_agents));
    column->addWidget(agents);
    auto refresh = [this] { m_agents->setOn(m_model.features().contains(Feature::agents)); };
    connect(&model, &AppModel::featuresChanged, this, refresh);
    // The signal reports later changes, so the first state has to be read here.
    refresh();

    column->addWidget(new LeftRunningSection(model.background(), content));
    // Takes up spare height, so the sections stay at the top of a tall window.
    column->addStretch(1);
    setWidget(content);
    // Lets the content follow the viewport's width instead of keeping its own size.
    setWidgetResizable(true);
    makeQuietScrollArea(this);
}
