#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Bluetooth;
class DesktopSettings;
class ScreenSaverInhibitor;

// The toggles page's model: keep awake (for good or for a while), dark mode, hidden files,
// desktop icons where the desktop has them, and paired headphones. Failures reach `problem`
// as a sentence. Main thread only.
class QuickToggles final : public QObject
{
    Q_OBJECT

public:
    struct Headphones
    {
        QString id; // the address, else the name, else "?"
        QString name;
        bool isConnected = false;

        friend bool operator==(const Headphones &, const Headphones &) = default;
    };

    static inline const QString awakeReason = QStringLiteral("Ombrel: Keep Awake");

    QuickToggles(ScreenSaverInhibitor &inhibitor, DesktopSettings &settings, Bluetooth &bluetooth,
                 QObject *parent = nullptr);
    ~QuickToggles() override;

    bool isAwake() const { return m_isAwake; }
    const std::optional<QDateTime> &awakeUntil() const { return m_awakeUntil; }
    bool isDark() const { return m_isDark; }
    bool desktopIconsAvailable() const { return m_desktopIconsAvailable; }
    bool desktopIconsHidden() const { return m_desktopIconsHidden; }
    bool hiddenFilesShown() const { return m_hiddenFilesShown; }
    const QList<Headphones> &headphones() const { return m_headphones; }
    const QSet<QString> &busy() const { return m_busy; }
    const std::optional<QString> &problem() const { return m_problem; }

    // Dark mode, the desktop keys, then the headphones.
    void refresh();
    void readDarkMode();
    void readHeadphones();
    void setAwake(bool on, std::optional<double> seconds = std::nullopt);
    void toggleDarkMode();
    void setHiddenFilesShown(bool shown);
    void toggleDesktopIcons();
    void toggleHeadphones(const Headphones &headphones);

    // Connected first, then by name in plain character order.
    static QList<Headphones> sorted(QList<Headphones> list);

Q_SIGNALS:
    void changed();

private:
    void setProblem(const std::optional<QString> &problem);
    template<class T>
    void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    ScreenSaverInhibitor &m_inhibitor;
    DesktopSettings &m_settings;
    Bluetooth &m_bluetooth;
    bool m_isAwake = false;
    std::optional<QDateTime> m_awakeUntil;
    bool m_isDark = false;
    bool m_desktopIconsAvailable = false;
    bool m_desktopIconsHidden = false;
    bool m_hiddenFilesShown = false;
    QList<Headphones> m_headphones;
    QSet<QString> m_busy;
    std::optional<QString> m_problem;
    std::optional<quint32> m_cookie;
    ScheduledWork m_awakeTimer;
};
