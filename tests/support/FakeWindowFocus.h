#pragma once

#include "platform/WindowFocus.h"

#include <QList>

// Plays back the focused window the test sets and records every activation.
class FakeWindowFocus final : public WindowFocus
{
public:
    std::optional<quint64> focusedWindow() override { return focused; }
    void activate(quint64 window) override { activated.append(window); }

    std::optional<quint64> focused;
    QList<quint64> activated;
};
