#pragma once

#include <QString>

#include <memory>

// The app's login item: whether the desktop session starts the app when the person logs in.
class LoginItems
{
public:
    enum class Status { notRegistered = 0, enabled = 1 };

    virtual ~LoginItems() = default;
    virtual Status status() const = 0;
    // On failure the reason goes to `error` and nothing is changed.
    virtual bool registerApp(QString *error) = 0;
    virtual bool unregisterApp(QString *error) = 0;
};

// The freedesktop autostart entry configHome()/autostart/<id>.desktop that starts
// `executablePath`. The folder is resolved at every call, so tests can point XDG_CONFIG_HOME
// elsewhere.
std::unique_ptr<LoginItems> makeAutostartLoginItems(const QString &executablePath);

// The file the autostart login item writes.
QString autostartFilePath();

// One argument of a desktop entry's Exec line, quoted so the session runs exactly this path
// (spaces, quotes, "$", "`", "\" and "%" included). Empty for a path holding a control
// character, which an Exec line cannot carry.
QString desktopExecArgument(const QString &path);
