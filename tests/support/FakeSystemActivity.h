/*
 * Logs only changes of state, because begin and end return early when nothing would change. Begins
 * do not nest: begin(a), begin(b), end() leaves "begin:a" and "end", and nothing is held.
 */
#pragma once

#include "platform/SystemActivity.h"

#include <QStringList>

// Records every begin and end.
class FakeSystemActivity final : public SystemActivity
{
public:
    void begin(const QString &reason) override
    {
        if (m_held)
            return;
        m_held = true;
        calls.append(QStringLiteral("begin:") + reason);
    }
    void end() override
    {
        if (!m_held)
            return;
        m_held = false;
        calls.append(QStringLiteral("end"));
    }
    bool isHeld() const override { return m_held; }

    QStringList calls;

private:
    bool m_held = false;
};
