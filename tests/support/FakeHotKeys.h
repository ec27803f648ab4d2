#pragma once

#include "platform/GlobalHotKey.h"

#include <QList>

#include <memory>

// Hot keys for a talk key: the plain one may be taken; each made key is kept for the test to
// press and release.
struct FakeHotKeys final
{
    bool plainTaken = false;
    bool unavailable = false;

    class Key final : public GlobalHotKey
    {
    public:
        Key(FakeHotKeys &keys, bool withSuper) : withSuper(withSuper), m_keys(keys) {}
        Result registerKey() override
        {
            if (m_keys.unavailable)
                return Result::unavailable;
            if (!withSuper && m_keys.plainTaken)
                return Result::taken;
            ++registrations;
            m_registered = true;
            return Result::registered;
        }
        void unregisterKey() override { m_registered = false; }
        bool isRegistered() const override { return m_registered; }
        void press() { Q_EMIT pressed(); }
        void release() { Q_EMIT released(); }

        const bool withSuper;
        int registrations = 0;

    private:
        FakeHotKeys &m_keys;
        bool m_registered = false;
    };

    QList<Key *> made;

    // The keys live as long as the talk key that asked for them.
    std::function<std::unique_ptr<GlobalHotKey>(bool)> factory()
    {
        return [this](bool withSuper) -> std::unique_ptr<GlobalHotKey> {
            auto key = std::make_unique<Key>(*this, withSuper);
            made.append(key.get());
            QObject::connect(key.get(), &QObject::destroyed, [this, raw = key.get()] { made.removeAll(raw); });
            return key;
        };
    }

    Key *registered() const
    {
        for (Key *k : made) {
            if (k->isRegistered())
                return k;
        }
        return nullptr;
    }
};
