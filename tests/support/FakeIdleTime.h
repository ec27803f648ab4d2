#pragma once

#include "platform/IdleTime.h"

// Answers the idle seconds the test sets (nothing: unknown) and counts the questions.
class FakeIdleTime final : public IdleTime
{
public:
    std::optional<double> secondsSinceLastInput() override
    {
        ++reads;
        return seconds;
    }

    std::optional<double> seconds = 0.0;
    int reads = 0;
};
