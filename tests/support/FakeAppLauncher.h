/*
 * Plays the desktop's app launcher from public fields that the test fills in and reads back.
 */
#pragma once

#include "platform/AppLauncher.h"

#include <QSet>
#include <QStringList>

// Knows the desktop ids in `installed`, records launches and answers `launchResult`.
class FakeAppLauncher final : public AppLauncher
{
public:
    bool isInstalled(const QString &desktopId) const override { return installed.contains(desktopId); }

    bool launch(const QString &desktopId, QString *error) override
    {
        // An unknown id is refused before it is recorded, so `launched` holds only installed ones.
        if (!installed.contains(desktopId)) {
            if (error)
                *error = QStringLiteral("not installed");
            return false;
        }
        // Recorded even when `launchResult` is false; `error` is left untouched in that case.
        launched.append(desktopId);
        return launchResult;
    }

    std::optional<QString> handlerFor(const QString &scheme) const override
    {
        // A scheme mapped to an empty string still answers with that string; only an absent one
        // gives nothing.
        if (handlers.contains(scheme))
            return handlers.value(scheme);
        return std::nullopt;
    }

    QSet<QString> installed;
    QStringList launched;
    bool launchResult = true;
    QHash<QString, QString> handlers;
};
