#include "look/CopiedFlash.h"

CopiedFlash::CopiedFlash(qint64 milliseconds, std::function<void()> changed)
    : m_milliseconds(milliseconds)
    , m_changed(std::move(changed))
{
}

CopiedFlash::~CopiedFlash()
{
    for (const Clock::TimerId id : std::as_const(m_resets))
        Clock::instance().cancel(id);
}

void CopiedFlash::flash()
{
    set(true);
    // Pending resets are cancelled with this object, so `this` outlives each of them.
    m_resets.append(Clock::instance().schedule(m_milliseconds, [this] {
        if (!m_resets.isEmpty())
            m_resets.removeFirst();
        set(false);
    }));
}

void CopiedFlash::set(bool on)
{
    m_on = on;
    if (m_changed)
        m_changed();
}
