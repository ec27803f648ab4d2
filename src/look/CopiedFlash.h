#pragma once

#include "platform/Clock.h"

#include <QList>

#include <functional>

// "Copied" for a moment after each copy. Every copy has its own reset, in the order of the
// copies and none cancelled by a later one; `changed` runs whenever the state is set.
class CopiedFlash final
{
public:
    CopiedFlash(qint64 milliseconds, std::function<void()> changed);
    ~CopiedFlash();
    CopiedFlash(const CopiedFlash &) = delete;
    CopiedFlash &operator=(const CopiedFlash &) = delete;

    bool isOn() const { return m_on; }
    void flash();

private:
    void set(bool on);

    qint64 m_milliseconds;
    std::function<void()> m_changed;
    bool m_on = false;
    QList<Clock::TimerId> m_resets;
};
