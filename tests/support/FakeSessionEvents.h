#pragma once

#include "platform/SessionEvents.h"

// Reports the wake-ups a test asks for, as logind would.
class FakeSessionEvents final : public SessionEvents
{
public:
    void wake() { Q_EMIT woke(); }
    void wakeScreens() { Q_EMIT screensWoke(); }
    void becomeActive() { Q_EMIT sessionBecameActive(); }
};
