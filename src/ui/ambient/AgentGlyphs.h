#pragma once

#include "ambient/AgentSigns.h"

#include <QWidget>

class GlyphSpinner;
class QBoxLayout;

// One glyph per agent app to show: Claude's, then ChatGPT's, each spinning while its agent works
// and resting while it waits or has just finished, in a row (or a column) with `spacing`.
class AgentGlyphs final : public QWidget
{
    Q_OBJECT

public:
    AgentGlyphs(const AgentActivity &activity, double size, bool vertical, double spacing, QWidget *parent = nullptr);

    // Follows a new activity; a spinner whose working state flips is made anew.
    void setActivity(const AgentActivity &activity);
    QList<GlyphSpinner *> spinners() const;

private:
    void rebuild();

    AgentActivity m_activity;
    double m_size;
    QBoxLayout *m_stack;
    bool m_built = false;
    bool m_showsClaude = false;
    bool m_showsChatGPT = false;
    bool m_claudeSpins = false;
    bool m_chatGPTSpins = false;
};
