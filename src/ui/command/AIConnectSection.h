#pragma once

#include "ui/controls/SettingsSection.h"

class AIConnect;
class PillButton;

// The AI connection's section: connect or disconnect, one row per client with its state, and
// the instructions for any other tool. Refreshes the connection when it comes on screen and
// the last refresh is over 3 s old. Children: "aiConnectButton", "aiTarget-<raw value>",
// "copyInstructions".
class AIConnectSection final : public SettingsSection
{
    Q_OBJECT

public:
    explicit AIConnectSection(AIConnect &ai, QWidget *parent = nullptr);

    static constexpr qint64 refreshAfterMs = 3000;
    // Refreshes when the last refresh lies more than 3 s back; true when it did.
    static bool refreshIfStale(AIConnect &ai);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    AIConnect &m_ai;
};
