#include "TestEnvironment.h"
#include "command/ConfinementPlan.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace ConfinementPlan;

TEST(ConfinementPlan, RendersEachStepOnce)
{
    Plan plan;
    plan.coverFile = QStringLiteral("/c/empty");
    plan.folder = QStringLiteral("/w");
    plan.command = {QStringLiteral("make"), QStringLiteral("-j2")};
    plan.environment = {QStringLiteral("PATH=/usr/bin"), QStringLiteral("TMPDIR=/tmp")};
    plan.steps = {PrivateFolder{QStringLiteral("/tmp"), 4096},
                  Overlay{QStringLiteral("/w"), QStringLiteral("/l/upper"), QStringLiteral("/l/work"), QStringLiteral("/w")},
                  Bind{QStringLiteral("/h/docs"), QStringLiteral("/h/docs")},
                  Bind{QStringLiteral("/h/out"), QStringLiteral("/h/out"), false},
                  EmptyFolder{QStringLiteral("/h/docs/.aws")},
                  EmptyFile{QStringLiteral("/h/docs/.env")},
                  Link{QStringLiteral("docs/x"), QStringLiteral("/h/x")},
                  ReadOnlyAgain{QStringLiteral("/h")}};
    const QStringList arguments = render(plan);
    EXPECT_EQ(arguments.mid(12), (QStringList{"--size", "4096", "--tmpfs", "/tmp", "--overlay-src", "/w", "--overlay", "/l/upper", "/l/work",
                                              "/w", "--ro-bind", "/h/docs", "/h/docs", "--bind", "/h/out", "/h/out", "--tmpfs", "/h/docs/.aws",
                                              "--remount-ro", "/h/docs/.aws", "--ro-bind", "/c/empty", "/h/docs/.env", "--symlink", "docs/x",
                                              "/h/x", "--remount-ro", "/h", "--chdir", "/w", "--", "make", "-j2"}));
    // Namespaces of their own, no capabilities, whatever the plan.
    for (const char *word : {"--unshare-all", "--cap-drop", "--die-with-parent", "--new-session"})
        EXPECT_TRUE(arguments.mid(0, 12).contains(QLatin1String(word))) << word;
    // The environment goes to bubblewrap as its own, never in its arguments.
    EXPECT_FALSE(arguments.join(QLatin1Char(' ')).contains(QStringLiteral("PATH=")));
    EXPECT_EQ(plan.privateFolders().size(), 1);
}

TEST(ConfinementPlan, ABuildFolderIsLaidUnderItsLayerAndNeverBoundWritable)
{
    Facts facts;
    facts.home = QStringLiteral("/nowhere/home");
    facts.folder = QStringLiteral("/nowhere/home/site");
    EXPECT_TRUE(buildFolder(facts).isEmpty());
    facts.writable = facts.folder;
    // Without a layer the folder stays as it is.
    const QList<Step> bare = buildFolder(facts);
    ASSERT_EQ(bare.size(), 1);
    const auto *bind = std::get_if<Bind>(&bare.at(0));
    ASSERT_TRUE(bind);
    EXPECT_TRUE(bind->readOnly);
    facts.upper = QStringLiteral("/c/layers/run-1/upper");
    facts.work = QStringLiteral("/c/layers/run-1/work");
    const Plan made = plan(facts, {QStringLiteral("make")}, {}, {});
    QList<Overlay> overlays;
    for (const Step &step : made.steps) {
        if (const auto *overlay = std::get_if<Overlay>(&step))
            overlays.append(*overlay);
        if (const auto *bound = std::get_if<Bind>(&step))
            EXPECT_TRUE(bound->readOnly) << bound->place.toStdString();
    }
    ASSERT_EQ(overlays.size(), 1);
    EXPECT_EQ(overlays.at(0).source, facts.writable);
    EXPECT_EQ(overlays.at(0).place, facts.writable);
    EXPECT_EQ(overlays.at(0).upper, facts.upper);
    EXPECT_EQ(overlays.at(0).work, facts.work);
}

TEST(ConfinementPlan, ABuildGetsItsCachesInItsOwnFolderAndNoSecretVariable)
{
    Facts facts;
    facts.home = QStringLiteral("/nowhere/home");
    facts.folder = QStringLiteral("/nowhere/home/site");
    facts.writable = facts.folder;
    facts.caps.folder = 1000;
    facts.caps.caches = 4000;
    const QList<Step> folders = privateFolders(facts);
    const auto *tmp = std::get_if<PrivateFolder>(&folders.at(0));
    const auto *caches = std::get_if<PrivateFolder>(&folders.at(1));
    ASSERT_TRUE(tmp && caches);
    EXPECT_EQ(tmp->place, QStringLiteral("/tmp"));
    EXPECT_EQ(tmp->size, 1000);
    EXPECT_EQ(caches->place, QStringLiteral("/tmp/.cache"));
    EXPECT_EQ(caches->size, 4000);

    const bool hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qputenv("DEPLOY_API_KEY", "k");
    qputenv("XDG_CACHE_HOME", "/nowhere/home/.cache");
    const QStringList build = environment(true);
    const QStringList plain = environment(false);
    qunsetenv("DEPLOY_API_KEY");
    hadCache ? qputenv("XDG_CACHE_HOME", cache) : qunsetenv("XDG_CACHE_HOME");
    EXPECT_FALSE(build.join(QLatin1Char('\n')).contains(QStringLiteral("DEPLOY_API_KEY")));
    EXPECT_TRUE(build.contains(QStringLiteral("XDG_CACHE_HOME=/tmp/.cache")));
    EXPECT_FALSE(build.contains(QStringLiteral("XDG_CACHE_HOME=/nowhere/home/.cache")));
    EXPECT_TRUE(plain.contains(QStringLiteral("XDG_CACHE_HOME=/nowhere/home/.cache")));
    EXPECT_EQ(plain.filter(QRegularExpression(QStringLiteral("^TMPDIR="))), QStringList{QStringLiteral("TMPDIR=/tmp")});
}

class ConfinementPlanHome : public DataFolderTest
{
};

TEST_F(ConfinementPlanHome, HiddenSettingsAreCoveredByTheCoverFileOrTheRunDoesNotStart)
{
    const QString home = QFileInfo(homeDir()).canonicalFilePath();
    const QString cache = home + QStringLiteral("/cache");
    HomeView::Shown shown;
    shown.places = {home + QStringLiteral("/Documents")};
    SecretPlaces::Present hidden;
    hidden.files = {home + QStringLiteral("/Documents/.env"), home + QStringLiteral("/.hidden/.env")};
    hidden.folders = {home + QStringLiteral("/Documents/.aws")};
    hidden.gitSettings = {home + QStringLiteral("/Documents/site/.git/config")};
    const Home made = homeFor(shown, hidden, cache);
    ASSERT_EQ(made.problem, QString());
    EXPECT_EQ(QFileInfo(made.coverFile).size(), 0);
    // Settings that are not there to be read are covered all the same.
    EXPECT_EQ(made.uncopied, hidden.gitSettings);
    Facts facts;
    facts.home = home;
    facts.folder = home;
    const QList<Step> steps = hiddenPlaces(facts, hidden, made);
    QStringList covered;
    for (const Step &step : steps) {
        if (const auto *file = std::get_if<EmptyFile>(&step))
            covered << QStringLiteral("file ") + file->place;
        if (const auto *folder = std::get_if<EmptyFolder>(&step))
            covered << QStringLiteral("folder ") + folder->place;
    }
    // What the view leaves out is absent already: a cover would make it appear.
    EXPECT_EQ(covered, (QStringList{QStringLiteral("folder ") + home + QStringLiteral("/Documents/.aws"),
                                    QStringLiteral("file ") + home + QStringLiteral("/Documents/.env"),
                                    QStringLiteral("file ") + home + QStringLiteral("/Documents/site/.git/config")}));

    // Where no cover file can be made, nothing stands in for one: the run is refused.
    QFile::remove(made.coverFile);
    ASSERT_TRUE(QDir().mkpath(made.coverFile + QStringLiteral("/in-the-way")));
    const Home refused = homeFor(shown, hidden, cache);
    EXPECT_TRUE(refused.problem.startsWith(QStringLiteral("the empty file that covers hidden names could not be made")))
        << refused.problem.toStdString();
    EXPECT_EQ(refused.coverFile, QString());
}

} // namespace
