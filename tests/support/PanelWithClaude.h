#pragma once

#include "FakeAgents.h"

#include "store/TrayStore.h"
#include "vocabulary/NotchTab.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <memory>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

// The app of someone who has used it: no welcome, no setup.
class OnboardedAppTest : public AppOnDisplayTest
{
protected:
    void SetUp() override
    {
        AppOnDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        markOnboarded();
    }

    // Someone who knows every tab: no new-tab notice over a page or growing the panel.
    static void markEveryTabKnown()
    {
        Defaults::suite().setStringList(QStringLiteral("knownNotchTabs"), NotchTab::rawValues(NotchTab::allCases()));
        Defaults::suite().sync();
    }

    // Started with the panel held open on `tab` and the pointer away from the notch; the
    // panel's window once it shows, else 0.
    Window startHeldOpen(const QString &tab)
    {
        movePointer(640, 900);
        startApp(testSettingsArguments() + QStringList{"-NotchForceExpanded", "YES", "-NotchTab", tab},
                 QProcess::ForwardedErrorChannel);
        Window panel = 0;
        waitFor([&] { return (panel = viewableWindowNamed(QStringLiteral("Ombrel Notch"))) != 0; }, 30000);
        return panel;
    }

    // ~/Papers/report.txt, put in the tray before the app starts: its path.
    QString putReportInTray()
    {
        const QString folder = homeDir() + QStringLiteral("/Papers");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/report.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Figures for the year\n");
        file.close();
        TrayStore tray(SaveContext::command(), dataDir());
        tray.add({QUrl::fromLocalFile(file.fileName())}, false);
        tray.flush();
        EXPECT_EQ(tray.items().size(), 1);
        return file.fileName();
    }
};

// With a stand-in Claude Code that answers "Hi there".
class PanelWithClaudeTest : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install(QStringLiteral("claude"));
        agents->stream(QStringLiteral("claude"), {jsonLine({{"type", "result"}, {"result", "Hi there"}})});
    }

    void TearDown() override
    {
        OnboardedAppTest::TearDown();
        agents.reset();
    }

    std::unique_ptr<FakeAgents> agents;
};
