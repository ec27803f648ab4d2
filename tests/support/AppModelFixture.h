/*
 * Builds an AppModel whose outside services are fakes, and keeps a plain pointer to each fake so
 * that a test can steer it and read what it recorded. A test first sets the options it needs, then
 * calls makeModel, which hands the fakes to the model through AppServices. The fakes belong to
 * that bundle from then on, so the fixture's pointers are for use only while the model lives.
 */
#pragma once

#include "app/AppModel.h"

#include "FakeAppLauncher.h"
#include "FakeFileReveal.h"
#include "FakeIdleTime.h"
#include "FakeLoginItems.h"
#include "FakeNotifications.h"
#include "FakeSessionEvents.h"
#include "FakeSystemActivity.h"
#include "FakeToggleServices.h"
#include "FakeTrayIcon.h"
#include "FakeUrlOpener.h"
#include "TestEnvironment.h"

#include <memory>

// A model on the test's own data folder and settings, with fake services.
class AppModelTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // The model was built on dataDir(), so it goes before the base fixture's own tear-down
        // runs.
        model.reset();
        DataFolderTest::TearDown();
    }

    // The returned reference holds until the next makeModel call or TearDown, as both destroy the
    // model.
    AppModel &makeModel()
    {
        // Without this, a second call would construct the new model while the old one still lived,
        // since the assignment below destroys the old one last.
        model.reset();
        AppServices services;
        auto opener = std::make_unique<FakeUrlOpener>();
        auto notes = std::make_unique<FakeNotifications>();
        auto items = std::make_unique<FakeLoginItems>();
        // Each pointer is read before its std::move, which leaves the unique_ptr null.
        urlOpener = opener.get();
        notifications = notes.get();
        // Set before the model exists, so it already applies while AppModel's constructor runs.
        notifications->autoAnswer = true;
        loginItems = items.get();
        services.urlOpener = std::move(opener);
        services.notifications = std::move(notes);
        services.loginItems = std::move(items);
        auto idle = std::make_unique<FakeIdleTime>();
        auto session = std::make_unique<FakeSessionEvents>();
        idleTime = idle.get();
        sessionEvents = session.get();
        services.idleTime = std::move(idle);
        services.sessionEvents = std::move(session);
        auto activity = std::make_unique<FakeSystemActivity>();
        systemActivity = activity.get();
        services.systemActivity = std::move(activity);
        auto launcher = std::make_unique<FakeAppLauncher>();
        auto inhibit = std::make_unique<FakeInhibitor>();
        auto desktop = std::make_unique<FakeDesktopSettings>();
        auto paired = std::make_unique<FakeBluetooth>();
        appLauncher = launcher.get();
        inhibitor = inhibit.get();
        desktopSettings = desktop.get();
        bluetooth = paired.get();
        services.appLauncher = std::move(launcher);
        services.screenSaver = std::move(inhibit);
        services.desktopSettings = std::move(desktop);
        services.bluetooth = std::move(paired);
        auto tray = std::make_unique<FakeTrayIcon>();
        trayIcon = tray.get();
        services.trayIcon = std::move(tray);
        if (withFileReveal) {
            auto files = std::make_unique<FakeFileReveal>();
            fileReveal = files.get();
            services.fileReveal = std::move(files);
        }
        // A raw pointer the fixture never frees; a writer local to the test body is gone before
        // TearDown resets the model.
        services.saveWriter = saveWriter;
        model = std::make_unique<AppModel>(dataDir(), std::move(services));
        return *model;
    }

    std::unique_ptr<AppModel> model;
    // Set before makeModel: the writer the model's stores hand their saves to (none: they are
    // written on the test's thread).
    SaveWriter *saveWriter = nullptr;
    // Set before makeModel: the model gets a file manager that records what it shows.
    bool withFileReveal = false;
    // Stays null until makeModel runs with withFileReveal set.
    FakeFileReveal *fileReveal = nullptr;
    FakeUrlOpener *urlOpener = nullptr;
    FakeNotifications *notifications = nullptr;
    FakeLoginItems *loginItems = nullptr;
    FakeIdleTime *idleTime = nullptr;
    FakeSessionEvents *sessionEvents = nullptr;
    FakeSystemActivity *systemActivity = nullptr;
    FakeAppLauncher *appLauncher = nullptr;
    FakeInhibitor *inhibitor = nullptr;
    FakeDesktopSettings *desktopSettings = nullptr;
    FakeBluetooth *bluetooth = nullptr;
    FakeTrayIcon *trayIcon = nullptr;
};
