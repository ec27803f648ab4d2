/*
 * The full and compact translate pages are run against a small engine that knows a single language
 * pair, then the page and the home card are built with no engine at all. Typed text waits for the
 * translator's debounce time on the test clock, goes to the engine, and returns to the output
 * label. Both forms share one translator, so each pass has to leave it as the next one expects it.
 */
#include "platform/Apertium.h"
#include "tools/translate/Translator.h"
#include "ui/TabPages.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/tools/translate/TranslateView.h"

#include "AppModelFixture.h"
#include "HomeWidgetSupport.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Answers inside the call itself, so no thread or process has to be waited for. The brackets
// around the text prove that the output came through the engine and was not just the input shown
// again.
class OneWayEngine final : public TranslationEngine
{
public:
    bool isInstalled() override { return true; }
    QList<Pair> pairs() override { return {{"fr", "en", "fra-eng"}}; }
    Availability status(const QString &from, const QString &to) override
    {
        // The direction counts: French to English is installed, while English to French is as
        // unsupported as French to German.
        return from == "fr" && to == "en" ? Availability::installed : Availability::unsupported;
    }
    void translate(const QString &text, const QString &, const QString &, QObject *,
                   std::function<void(const std::optional<QString> &, const QString &)> done) override
    {
        done(QStringLiteral("[") + text + QStringLiteral("]"), QString());
    }
};

class TranslateViewTest : public AppModelTest
{
};

TEST_F(TranslateViewTest, BothFormsTranslateWhatIsTyped)
{
    OneWayEngine engine;
    // The detector never finds a language, so the source has to be set by hand below.
    Translator translator(&engine, [](const QString &) { return std::optional<DetectedLanguage>(); });
    translator.setSource(QStringLiteral("fr"));
    translator.setTarget(QStringLiteral("en"));
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        TranslateView view(translator, compact);
        showAt(view, {560, 200});
        EXPECT_EQ(view.findChild<QWidget *>("translateSource") != nullptr, !compact);
        EXPECT_EQ(child<QLabel>(&view, "translateStatus")->text(), "On this computer · free · works offline");
        EXPECT_EQ(child<QPlainTextEdit>(&view, "translateInput")->placeholderText(),
                  compact ? "Translate…" : "Type or paste to translate");

        child<QPlainTextEdit>(&view, "translateInput")->setPlainText(QStringLiteral("bonjour"));
        // Typing alone translates nothing yet. Moving the clock by the full debounce time makes
        // the request due, and settle() lets it run.
        clock.advance(Translator::debounceMs);
        settle();
        EXPECT_EQ(child<QLabel>(&view, "translateOutput")->text(), "[bonjour]");
        EXPECT_EQ(child(&view, "translateStatus")->isVisible(), !compact) << "Home hides the line when done";

        // The engine has no such pair, so the status line has to return with the reason, even in
        // the compact form that had just hidden it.
        translator.setTarget(QStringLiteral("de"));
        settle();
        EXPECT_EQ(child<QLabel>(&view, "translateStatus")->text(), "Apertium can't translate French → German · no package offers this pair");
        // Puts the shared translator back for the compact pass, which expects a usable pair and an
        // empty input when its view opens.
        translator.setTarget(QStringLiteral("en"));
        translator.setInput(QString());
        settle();
    }
}

TEST_F(TranslateViewTest, WithoutApertiumThePageSaysWhatItNeeds)
{
    makeModel();
    std::unique_ptr<QWidget> tab(makeTabPage(NotchTab::translate, *model));
    EXPECT_TRUE(hasTabPage(NotchTab::translate));
    EXPECT_EQ(child<QLabel>(tab.get(), "translateMissing")->text(), "Translate needs the apertium package.");
    HomeBlockView block(HomeBlock::translate, *model, {});
    // Stops the test here on failure, because the next line looks inside the card.
    ASSERT_NE(block.card(), nullptr);
    EXPECT_NE(block.card()->findChild<QLabel *>("translateMissing"), nullptr);
}

} // namespace
