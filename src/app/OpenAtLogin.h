#pragma once

#include "platform/LoginItems.h"

#include <QString>

// Opening the app at login: the login item belongs to the desktop session (an autostart entry);
// the app keeps no setting of its own for it, so callers read `status` to show the truth.
class OpenAtLogin final
{
public:
    // `executablePath` is where this copy of the app runs from.
    OpenAtLogin(LoginItems &items, QString executablePath);

    LoginItems::Status status() const;
    bool isEnabled() const { return status() == LoginItems::Status::enabled; }

    // Registers (on) or unregisters (off) the login item; a failure is logged, changes nothing
    // and is false, with the reason in `error`.
    bool setOpenAtLogin(bool on, QString *error = nullptr);

    // Once per settings domain, after the app runs from an installed place: an enabled login
    // item is registered again so that it starts this copy. A run with its own settings suite
    // ("NotchDefaultsSuite") never touches the login item.
    void fixLoginItem();

private:
    LoginItems &m_items;
    QString m_executable;
};
