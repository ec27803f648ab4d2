#include "platform/Apertium.h"

#include "TestEnvironment.h"

#include <QTest>

namespace {

class ApertiumTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_path = qgetenv("PATH");
        // Put in front, so the fixture's program is found before an installed one.
        qputenv("PATH", QByteArray(OMBREL_FIXTURES_DIR "/bin:") + m_path);
        setLaunchArguments({"-NotchApertiumModes", QStringLiteral(OMBREL_FIXTURES_DIR "/apertium-modes")});
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would otherwise still find
        // the fixture's program.
        qputenv("PATH", m_path);
        DataFolderTest::TearDown();
    }

    QByteArray m_path;
};

TEST_F(ApertiumTest, PairsAreTheModeFilesInTwoLetterCodes)
{
    auto engine = makeApertium();
    EXPECT_TRUE(engine->isInstalled());
    QStringList pairs;
    for (const auto &pair : engine->pairs())
        pairs.append(pair.from + '>' + pair.to + '=' + pair.mode);
    // Three-letter file names give two-letter codes, but the mode keeps its own name: eng-fra
    // becomes en>fr=eng-fra.
    EXPECT_EQ(pairs, (QStringList{"en>es=en-es", "en>fr=eng-fra", "es>ca=spa-cat"}));
    EXPECT_EQ(engine->status("es", "ca"), TranslationEngine::Availability::installed);
    // Pairs go one way: es to ca says nothing about ca to es.
    EXPECT_EQ(engine->status("ca", "es"), TranslationEngine::Availability::unsupported);
    EXPECT_EQ(shortLanguageCode("deu"), "de");
    EXPECT_EQ(shortLanguageCode("xx"), "xx");
}

TEST_F(ApertiumTest, TextGoesOnStandardInputAndFailuresComeBack)
{
    auto engine = makeApertium();
    QObject receiver;
    struct Case
    {
        QString text;
        std::optional<QString> result;
    };
    // The shell characters must come back as plain text, only in capitals. The prefix shows which
    // mode was run.
    for (const Case &c : {Case{"hello; rm -rf / `x`", QStringLiteral("spa-cat: HELLO; RM -RF / `X`")},
                          Case{"please break", std::nullopt}}) {
        // The outer optional tells whether an answer has come, the inner one whether it holds a
        // translation.
        std::optional<std::optional<QString>> got;
        QString error;
        engine->translate(c.text, "es", "ca", &receiver, [&](const std::optional<QString> &r, const QString &e) {
            got = r;
            error = e;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
        EXPECT_EQ(*got, c.result);
        if (!c.result)
            EXPECT_EQ(error, "cannot translate");
    }
    bool called = false;
    engine->translate("x", "ca", "es", &receiver, [&](const std::optional<QString> &r, const QString &) {
        called = !r.has_value();
    });
    // Checked without waiting, so the callback must have run before translate returned.
    EXPECT_TRUE(called) << "a pair that is not installed fails at once";
}

} // namespace
