/*
 * Keeps the login item as a flag that `status` reads back. Both calls are recorded before their
 * outcome is decided, so failed ones count too.
 */
#pragma once

#include "platform/LoginItems.h"

#include <QStringList>

// A login item held in memory; records the calls and can be told to fail.
class FakeLoginItems final : public LoginItems
{
public:
    Status status() const override { return registered ? Status::enabled : Status::notRegistered; }

    // With `failWith` set, `registered` keeps its value and the text goes to `error`, which must
    // not be null then.
    bool registerApp(QString *error) override
    {
        calls.append(QStringLiteral("register"));
        if (failWith.isEmpty()) {
            registered = true;
            return true;
        }
        *error = failWith;
        return false;
    }

    bool unregisterApp(QString *error) override
    {
        calls.append(QStringLiteral("unregister"));
        if (failWith.isEmpty()) {
            registered = false;
            return true;
        }
        *error = failWith;
        return false;
    }

    bool registered = false;
    QString failWith;
    QStringList calls;
};
