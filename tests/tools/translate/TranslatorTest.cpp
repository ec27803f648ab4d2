/*
 * Checks how the translator turns typed text and two language choices into engine requests, states
 * and status lines. Typing starts a delay on the test clock; when it runs out, the fake engine
 * records the call and parks the callback, and the test decides when and in what order answers
 * arrive. Source and target are kept in the Defaults suite, which a new translator reads.
 */
#include "tools/translate/Translator.h"

#include "platform/Apertium.h"
#include "platform/Defaults.h"

#include "TestEnvironment.h"

#include <QObject>

namespace {

// An engine of the test's own: the pairs it is given, and answers the test hands out.
class FakeEngine final : public TranslationEngine
{
public:
    bool isInstalled() override { return true; }
    QList<Pair> pairs() override { return installed; }
    // Direction matters: with the pairs below, de to en is installed while en to de is
    // unsupported.
    Availability status(const QString &from, const QString &to) override
    {
        for (const Pair &p : installed)
            if (p.from == from && p.to == to)
                return Availability::installed;
        return Availability::unsupported;
    }
    // Nothing is answered here; a request stays open until the test calls its parked callback. The
    // context object is ignored, so the tests call back only while their translator is alive.
    void translate(const QString &text, const QString &from, const QString &to, QObject *,
                   std::function<void(const std::optional<QString> &, const QString &)> done) override
    {
        calls.append(from + '>' + to + ':' + text);
        pending.append(done);
    }

    QList<Pair> installed{{"fr", "en", "fra-eng"}, {"en", "fr", "eng-fra"}, {"de", "en", "deu-eng"}};
    QStringList calls;
    QList<std::function<void(const std::optional<QString> &, const QString &)>> pending;
};

class TranslatorTest : public DataFolderTest
{
protected:
    std::unique_ptr<Translator> make()
    {
        // Detection is read when the translator asks, not when it is built, and does not depend on
        // the text.
        return std::make_unique<Translator>(&engine, [this](const QString &) { return detection; });
    }

    FakeEngine engine;
    std::optional<DetectedLanguage> detection;
};

TEST_F(TranslatorTest, TypingWaitsAndOnlyTheNewestAnswerCounts)
{
    auto t = make();
    t->setSource(QStringLiteral("fr"));
    t->setTarget(QStringLiteral("en"));
    // Five quick edits must end in one request with the last text, since each edit starts the wait
    // afresh.
    for (const char *text : {"b", "bo", "bon", "bonj", "bonjour"})
        t->setInput(QString::fromLatin1(text));
    EXPECT_TRUE(engine.calls.isEmpty());
    // One millisecond short of the delay nothing may be sent; the next one sends it.
    clock.advance(Translator::debounceMs - 1);
    EXPECT_TRUE(engine.calls.isEmpty());
    clock.advance(1);
    ASSERT_EQ(engine.calls, QStringList{"fr>en:bonjour"});
    EXPECT_EQ(t->state(), Translator::State::translating);

    // Copied before the next input replaces it, so that the outdated request can be finished by
    // hand further down.
    const auto first = *t->request();
    t->setInput(QStringLiteral("bonsoir"));
    clock.advance(Translator::debounceMs);
    engine.pending.first()(QStringLiteral("hello"), QString());
    EXPECT_EQ(t->state(), Translator::State::translating) << "the older answer is dropped";
    // The same late answer again, this time straight through finish() with the old request. Only
    // the current request may set the output.
    t->finish(first, QStringLiteral("hello"));
    EXPECT_TRUE(t->output().isEmpty());
    engine.pending.last()(QStringLiteral("good evening"), QString());
    EXPECT_EQ(t->output(), "good evening");
    EXPECT_EQ(t->state(), Translator::State::done);

    // Text of nothing but white space counts as empty. It takes effect without the clock moving
    // and drops output and request.
    t->setInput(QStringLiteral(" \n "));
    EXPECT_EQ(t->state(), Translator::State::idle);
    EXPECT_TRUE(t->output().isEmpty());
    EXPECT_FALSE(t->request().has_value());
}

TEST_F(TranslatorTest, SourcesTargetsAndStates)
{
    struct Case
    {
        const char *what;
        std::optional<QString> source;
        QString target;
        std::optional<DetectedLanguage> detection;
        QString text;
        Translator::State state;
        QString effective;
    };
    // The weak guesses show that length matters: 0.4 is refused for 7 characters, yet 0.1 is
    // accepted for 16. With source and target both de, the effective target becomes en, and de to
    // en is installed. zh and zh-TW also count as the same language, so the target becomes en, but
    // the engine has no zh to en pair and the state is unsupported.
    const QList<Case> cases{
        {"nothing detected asks for a source", std::nullopt, "en", std::nullopt, "hallo", Translator::State::needsSource, "en"},
        {"a weak guess on a short text is no detection", std::nullopt, "en", DetectedLanguage{"fr", 0.4}, "bonjour",
         Translator::State::needsSource, "en"},
        {"a weak guess on a long text counts", std::nullopt, "en", DetectedLanguage{"fr", 0.1}, "bonjour mes amis",
         Translator::State::translating, "en"},
        {"same languages fall back to English", "de", "de", std::nullopt, "hallo", Translator::State::translating, "en"},
        {"no such pair", "en", "de", std::nullopt, "hello", Translator::State::unsupported, "de"},
        {"Chinese scripts are one language", "zh", "zh-TW", std::nullopt, "ni hao", Translator::State::unsupported, "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        detection = c.detection;
        auto t = make();
        // Both languages are set in every round, because the choices of the round before are still
        // stored and a new translator would start from them.
        t->setSource(c.source);
        t->setTarget(c.target);
        t->setInput(c.text);
        clock.advance(Translator::debounceMs);
        EXPECT_EQ(t->state(), c.state);
        EXPECT_EQ(t->effectiveTarget(), c.effective);
    }
    detection.reset();
    auto t = make();
    t->setSource(QStringLiteral("en"));
    t->setTarget(QStringLiteral("de"));
    t->setInput(QStringLiteral("hello"));
    clock.advance(Translator::debounceMs);
    EXPECT_EQ(t->statusText(false), "Apertium can't translate English → German · no package offers this pair");
    // Where the distribution has the pair, the line names its package.
    t->setSource(QStringLiteral("es"));
    t->setTarget(QStringLiteral("en"));
    clock.advance(Translator::debounceMs);
    EXPECT_EQ(t->statusText(true), "Apertium can't translate Spanish → English · install the package apertium-eng-spa");
    t->setTarget(QStringLiteral("de"));
    t->setSource(std::nullopt);
    EXPECT_EQ(t->statusText(false), "Choose the language to translate from");
    // Clearing the source removes its stored value instead of keeping the earlier "es".
    EXPECT_FALSE(Defaults::suite().string("translateFrom").has_value());
    EXPECT_EQ(Defaults::suite().string("translateTo"), std::optional<QString>("de"));
}

TEST_F(TranslatorTest, FailuresSwapAndLanguages)
{
    auto t = make();
    t->setSource(QStringLiteral("fr"));
    t->setTarget(QStringLiteral("en"));
    t->setInput(QStringLiteral("bonjour"));
    clock.advance(Translator::debounceMs);
    // No text means failure, and the engine's own message becomes the status line.
    engine.pending.last()(std::nullopt, QStringLiteral("cannot translate"));
    EXPECT_EQ(t->state(), Translator::State::failed);
    EXPECT_EQ(t->statusText(false), "cannot translate");

    t->setInput(QStringLiteral("salut"));
    clock.advance(Translator::debounceMs);
    engine.pending.last()(QStringLiteral("hi"), QString());
    // The output moves into the input as the languages trade places, so "hi" is now the English
    // text to translate.
    t->swap();
    EXPECT_EQ(t->source(), std::optional<QString>("en"));
    EXPECT_EQ(t->target(), "fr");
    EXPECT_EQ(t->input(), "hi");

    t->loadLanguages();
    // Each language appears once although en is in all three pairs. The order matches the names
    // English, French, German; by code, de would lead.
    EXPECT_EQ(t->languages(), (QStringList{"en", "fr", "de"}));
    EXPECT_EQ(Translator::displayName("zh-TW"), "Chinese (Traditional)");
    EXPECT_EQ(Translator::displayName("de"), "German");
}

TEST_F(TranslatorTest, APrefilledTextTranslatesAtOnce)
{
    // The languages and the launch argument must be in place before make(). No clock is advanced:
    // the prefilled text skips the typing delay.
    Defaults::suite().setString("translateFrom", "de");
    Defaults::suite().setString("translateTo", "en");
    setLaunchArguments({"-NotchTranslateText", "Guten Morgen"});
    auto t = make();
    EXPECT_EQ(engine.calls, QStringList{"de>en:Guten Morgen"});
}

} // namespace
