#pragma once

#include "team/browser/BrowserEngineLoader.h"
#include "team/browser/TeamBrowser.h"

#include "FakeBrowserEngine.h"
#include "TestEnvironment.h"

#include <memory>

// A browser on the fake engine, in the test's own data folder.
class BrowserTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        TeamBrowser::approvedSites.clear();
        BrowserEngineLoader::setEngine(&engine);
        browser = std::make_unique<TeamBrowser>(dataDir());
    }
    void TearDown() override
    {
        browser.reset();
        BrowserEngineLoader::setEngine(nullptr);
        TeamBrowser::approvedSites.clear();
        DataFolderTest::TearDown();
    }
    FakeBrowserPage *page() const { return static_cast<FakeBrowserPage *>(browser->view()); }

    FakeBrowserEngine engine;
    std::unique_ptr<TeamBrowser> browser;
};
