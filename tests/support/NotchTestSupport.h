#pragma once

#include "app/AppModel.h"
#include "notch/NotchController.h"
#include "look/NotchGeometry.h"
#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"

#include "FakeLoginItems.h"
#include "FakeNotifications.h"
#include "FakeUrlOpener.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

// A model on the test's own folders and settings with fake services, and the screens the notch
// sees: by default one 1440 × 900 screen without a notch, so the notch is an 84 × 33 island at
// x = 720 and its panel is 748 × 260 at x = 346.
class NotchTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        model.reset();
        DataFolderTest::TearDown();
    }

    static ScreenInfo screen(const QString &name, const QRectF &frame, quint32 id)
    {
        ScreenInfo info;
        info.name = name;
        info.frame = frame;
        info.availableGeometry = frame.adjusted(0, 0, 0, -40);
        info.displayID = id;
        return info;
    }

    static QSet<Feature> allFeaturesBut(const QSet<Feature> &off = {})
    {
        QSet<Feature> on;
        for (const Feature f : Feature::allCases()) {
            if (!off.contains(f))
                on.insert(f);
        }
        return on;
    }

    // The model, on the first of `screens`.
    AppModel &makeModel(const QSet<Feature> &features = allFeaturesBut(),
                        const QList<HomeBlock> &blocks = {HomeBlock::note})
    {
        Feature::save(features);
        saveHomeBlocks(blocks);
        model.reset();
        AppServices services;
        auto notes = std::make_unique<FakeNotifications>();
        notes->autoAnswer = true;
        services.urlOpener = std::make_unique<FakeUrlOpener>();
        services.notifications = std::move(notes);
        services.loginItems = std::make_unique<FakeLoginItems>();
        services.mediaHelper = mediaHelper;
        model = std::make_unique<AppModel>(dataDir(), std::move(services));
        model->setGeometry(*currentGeometry(std::nullopt));
        return *model;
    }

    std::optional<NotchGeometry> currentGeometry(std::optional<quint32> id) const
    {
        const auto index = chooseScreen(screens, id, false);
        if (!index)
            return std::nullopt;
        return NotchGeometry::forScreen(screens.screens.at(*index));
    }

    // The seams of the controller, answering from this fixture.
    NotchController::Services services()
    {
        NotchController::Services s;
        s.screens = [this] { return screens; };
        s.current = [this](std::optional<quint32> id) { return currentGeometry(id); };
        s.hoverPaused = [this](bool, bool, const QRectF &) { return paused; };
        s.trayDragInProgress = [this] { return trayDragging; };
        s.chatHasMessages = [this] { return chatMessages; };
        s.chatManagingTeam = [this] { return managingTeam; };
        return s;
    }

    ScreenList screens{{screen(QStringLiteral("HDMI-1"), QRectF(0, 0, 1440, 900), 7)}, 0};
    bool paused = false;
    bool trayDragging = false;
    bool chatMessages = false;
    bool managingTeam = false;
    // The program the model runs as its media helper; none by default.
    QString mediaHelper;
    std::unique_ptr<AppModel> model;
};
