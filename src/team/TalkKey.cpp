/*
 * Probes the plain combination once, remembers in m_taken whether another program held it, and
 * keeps the one key object that follows from that. Registration and isTaken() go through decide()
 * first, whereas unregistering and destruction do not, so these cause no probe.
 */
#include "team/TalkKey.h"

TalkKey::TalkKey(Factory factory, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
{
}

TalkKey::~TalkKey()
{
    unregisterKey();
}

QString TalkKey::label(bool taken)
{
    return taken ? QStringLiteral("Ctrl+Alt+Super+Space") : QStringLiteral("Ctrl+Alt+Space");
}

QString TalkKey::spokenName(bool taken)
{
    return taken ? QStringLiteral("Control Alt Super Space") : QStringLiteral("Control Alt Space");
}

void TalkKey::adopt(std::unique_ptr<GlobalHotKey> key)
{
    m_key = std::move(key);
    if (!m_key)
        return;
    connect(m_key.get(), &GlobalHotKey::pressed, this, &TalkKey::pressed);
    connect(m_key.get(), &GlobalHotKey::released, this, &TalkKey::released);
}

void TalkKey::decide()
{
    if (m_taken)
        return;
    // Trying the plain key is the only way to learn whether another program holds it.
    adopt(m_factory ? m_factory(false) : nullptr);
    // Without a key object the result is unavailable, which counts as not taken, so the plain
    // label is shown.
    const auto result = m_key ? m_key->registerKey() : GlobalHotKey::Result::unavailable;
    m_taken = result == GlobalHotKey::Result::taken;
    // A plain key that isn't taken is released again after the probe, so asking for a label alone
    // holds nothing.
    if (*m_taken)
        adopt(m_factory(true));
    else if (m_key)
        m_key->unregisterKey();
}

bool TalkKey::isTaken()
{
    decide();
    return *m_taken;
}

bool TalkKey::registerKey()
{
    decide();
    if (!m_key)
        return false;
    return m_key->isRegistered() || m_key->registerKey() == GlobalHotKey::Result::registered;
}

void TalkKey::unregisterKey()
{
    if (m_key)
        m_key->unregisterKey();
}
