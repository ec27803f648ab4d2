#pragma once

#include "platform/GlobalHotKey.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The hands-free talk key: Ctrl+Alt+Space held, or Ctrl+Alt+Super+Space when another program
// already holds Ctrl+Alt+Space. Which of the two is decided at the first use of the key or its
// label and kept for the run. Needs X11 (an X server or XWayland).
class TalkKey final : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<GlobalHotKey>(bool withSuper)>;

    explicit TalkKey(Factory factory = makeTalkHotKey, QObject *parent = nullptr);
    ~TalkKey() override;

    bool isTaken();
    // "Ctrl+Alt+Space" or "Ctrl+Alt+Super+Space".
    QString label() { return label(isTaken()); }
    // How the key is read aloud.
    QString spokenName() { return spokenName(isTaken()); }
    static QString label(bool taken);
    static QString spokenName(bool taken);

    // False when the key cannot be held (no X display, or both combinations are taken).
    bool registerKey();
    void unregisterKey();
    bool isRegistered() const { return m_key && m_key->isRegistered(); }

Q_SIGNALS:
    void pressed();
    void released();

private:
    void decide();
    void adopt(std::unique_ptr<GlobalHotKey> key);

    Factory m_factory;
    std::unique_ptr<GlobalHotKey> m_key;
    std::optional<bool> m_taken;
};
