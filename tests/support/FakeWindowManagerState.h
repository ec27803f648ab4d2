#pragma once

#include "platform/WindowManagerState.h"

#include <QList>

#include <optional>

// Plays back the front application and the shown windows a test sets, and counts the questions.
class FakeWindowManagerState final : public WindowManagerState
{
public:
    std::optional<FrontApplication> frontApplication() override
    {
        ++frontQuestions;
        return front;
    }

    std::optional<QList<ShownWindow>> shownWindows() override
    {
        ++windowListQuestions;
        return windows;
    }

    std::optional<FrontApplication> front;
    std::optional<QList<ShownWindow>> windows = QList<ShownWindow>();
    int frontQuestions = 0;
    int windowListQuestions = 0;
};
