/*
 * Commits a conversion once its key has settled on screen or is hidden; a change off screen just
 * updates the key and starts no timer.
 */
#include "tools/currency/ConversionRecorder.h"

void ConversionRecorder::shown(const QString &key)
{
    m_onScreen = true;
    m_key = key;
    m_opening = key;
    m_pending.start(settleMs, [this] { commitIfChanged(); });
}

void ConversionRecorder::changed(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    if (m_onScreen)
        m_pending.start(settleMs, [this] { commitIfChanged(); });
}

void ConversionRecorder::hidden()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    m_pending.cancel();
    commitIfChanged();
}

void ConversionRecorder::commitIfChanged()
{
    if (m_opening && *m_opening == m_key)
        return;
    // The opening key blocks a commit only until the first one, so coming back to it later is
    // committed too.
    m_opening.reset();
    m_commit();
}
