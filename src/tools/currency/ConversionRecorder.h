#pragma once

#include "platform/Clock.h"

#include <QString>

#include <functional>
#include <optional>

// When the currency page hands a conversion to the history: 1.5 s after what it shows stopped
// changing, or at once when it leaves the screen, and never for what it opened with.
class ConversionRecorder final
{
public:
    static constexpr qint64 settleMs = 1500;

    explicit ConversionRecorder(std::function<void()> commit) : m_commit(std::move(commit)) {}

    void shown(const QString &key);
    void changed(const QString &key);
    void hidden();
    bool isPending() const { return m_pending.isPending(); }

private:
    void commitIfChanged();

    std::function<void()> m_commit;
    std::optional<QString> m_opening;
    QString m_key;
    bool m_onScreen = false;
    ScheduledWork m_pending;
};
