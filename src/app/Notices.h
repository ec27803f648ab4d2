#pragma once

#include "app/Notice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The messages of the closed notch: one toast that ends by itself, and the attention alerts
// that wait until the notch opens. Setters notify only on a change.
class Notices final : public QObject
{
    Q_OBJECT

public:
    explicit Notices(QObject *parent = nullptr);

    const std::optional<Notice> &toast() const { return m_toast; }
    void setToast(const std::optional<Notice> &toast);
    const QList<Notice> &alerts() const { return m_alerts; }
    void setAlerts(const QList<Notice> &alerts);

    // Replaces the toast; it ends after `seconds` unless a different toast took its place
    // (0 or less: it stays until replaced).
    void showToast(const QString &text, Notice::Tone tone, double seconds);
    // A toast given once: `seen` runs the first time a view has had it on screen. Until then
    // it stays pending (a toast that ends or is replaced unseen leaves `seen` unrun).
    void showOnceToast(const QString &text, Notice::Tone tone, double seconds, std::function<void()> seen);
    // A view has `notice` on screen now.
    void noticeShown(const Notice &notice);
    // Adds an attention alert unless one with the same text waits already.
    void postAlert(const QString &text, const std::optional<QString> &symbol);
    // Takes out every alert that passes the test, keeping the others in order.
    void removeAlerts(const std::function<bool(const Notice &)> &test);
    // The notice to draw now.
    std::optional<Notice> current() const;

Q_SIGNALS:
    void toastChanged();
    void alertsChanged();

private:
    std::optional<Notice> m_toast;
    QList<Notice> m_alerts;
    QList<std::pair<Notice, std::function<void()>>> m_unseenOnce;
};
