#include "command/ExistingUser.h"

#include "TestEnvironment.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>

namespace {

class ExistingUserTest : public DataFolderTest
{
};

TEST_F(ExistingUserTest, OnlyVisibleDataOrAnUnlistableFolderMarksSomeoneExisting)
{
    struct Case
    {
        const char *name;
        QStringList files;
        bool plainFile; // the data folder's path names a file: it cannot be listed
        std::optional<bool> stored;
        std::optional<bool> expected;
    } cases[] = {
        {"empty", {}, false, std::nullopt, std::nullopt},
        {"only hidden names", {".lock", ".DS_Store"}, false, std::nullopt, std::nullopt},
        {"earlier data", {"note.json"}, false, std::nullopt, true},
        {"stored false stays", {"note.json"}, false, false, false},
        {"cannot be listed", {}, true, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::suite().remove("onboardingDone");
        if (c.stored)
            Defaults::suite().setBoolean("onboardingDone", *c.stored);
        const QString folder = dataDir() + "/" + QString::fromLatin1(c.name);
        if (c.plainFile) {
            QFile file(folder);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            QDir().mkpath(folder);
            for (const QString &name : c.files) {
                QFile file(folder + "/" + name);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        markExistingUserOnboarded(folder);
        EXPECT_EQ(Defaults::suite().optionalBoolean("onboardingDone"), c.expected);
        EXPECT_EQ(shouldShowOnboarding(), c.expected != true);
    }
    // A folder that is not there yet is a new person's.
    Defaults::suite().remove("onboardingDone");
    markExistingUserOnboarded(dataDir() + "/missing");
    EXPECT_FALSE(Defaults::suite().contains("onboardingDone"));
}

} // namespace
