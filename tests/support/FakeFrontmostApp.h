/*
 * Answers with the app the test has set, or nothing, and counts the questions.
 */
#pragma once

#include "platform/FrontmostApp.h"

class FakeFrontmostApp final : public FrontmostApp
{
public:
    std::optional<FrontmostAppInfo> frontmost() override
    {
        ++asked;
        return app;
    }

    /* "a.desktop" gets the path /usr/share/applications/a.desktop; no such file needs to exist. */
    void set(const QString &desktopId)
    {
        app = FrontmostAppInfo{desktopId, QStringLiteral("/usr/share/applications/") + desktopId};
    }

    std::optional<FrontmostAppInfo> app;
    int asked = 0;
};
