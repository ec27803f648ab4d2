#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDBusConnection;

// The desktop's own settings the toggles switch: the dark colour scheme (read from the
// settings portal, which also reports changes; written through GSettings), the file choosers'
// hidden files and, where the desktop has such a key, its desktop icons. File managers follow
// these keys live, so nothing is restarted.
class DesktopSettings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isDark() const = 0;
    // False when the desktop has no writable colour-scheme key.
    virtual bool setDark(bool dark) = 0;
    virtual bool hiddenFilesShown() const = 0;
    virtual bool setHiddenFilesShown(bool shown) = 0;
    // Nothing when the desktop has no desktop-icons key.
    virtual std::optional<bool> desktopIconsShown() const = 0;
    virtual bool setDesktopIconsShown(bool shown) = 0;

Q_SIGNALS:
    // The colour scheme changed (from anywhere).
    void appearanceChanged();
};

// The portal on `bus` and the installed GSettings schemas with the desktop's backend; a test
// names a folder of compiled schemas and a keyfile of its own instead.
std::unique_ptr<DesktopSettings> makeSystemDesktopSettings(const QDBusConnection &bus,
                                                           const QString &schemaDir = QString(),
                                                           const QString &keyfile = QString());
