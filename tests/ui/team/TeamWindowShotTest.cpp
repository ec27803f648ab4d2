// Renders the Team window with a sample chat into docs/team-window.png when OMBREL_DOCS_DIR names
// the folder to write to; skipped otherwise. Run it with QT_QPA_PLATFORM=xcb on an X server to
// take the picture of the real window.

#include "TranscriptFixture.h"

#include "team/PictureLoader.h"
#include "ui/team/TeamChatPane.h"
#include "ui/team/TeamWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString docsFolder()
{
    return qEnvironmentVariable("OMBREL_DOCS_DIR");
}

class TeamWindowShotTest : public TranscriptTest
{
protected:
    void SetUp() override
    {
        TranscriptTest::SetUp();
        if (docsFolder().isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to a folder to write the picture";
    }

    // A small bar chart, as an agent's benchmark run would save it.
    QString chart() const
    {
        QImage image(640, 300, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0, 0, 0, 300);
        ground.setColorAt(0, QColor(24, 30, 52));
        ground.setColorAt(1, QColor(14, 18, 32));
        p.fillRect(image.rect(), ground);
        const int bars[] = {220, 180, 96, 64};
        const QColor colours[] = {QColor(120, 130, 160), QColor(120, 130, 160), QColor(70, 160, 255), QColor(90, 210, 140)};
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(colours[i]);
            p.drawRoundedRect(QRectF(70 + i * 140, 270 - bars[i], 90, bars[i]), 8, 8);
        }
        p.setPen(QColor(255, 255, 255, 180));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
        p.drawText(QRect(0, 10, 640, 30), Qt::AlignCenter, QStringLiteral("parse time, ms (lower is better)"));
        p.end();
        const QString file = project + QStringLiteral("/bench.png");
        image.save(file);
        return file;
    }
};

TEST_F(TeamWindowShotTest, TeamWindow)
{
    const QString picture = chart();
    ChatMessage ask = person(QStringLiteral("@Claude the parser takes 2 s on big files. Can you make it faster?"));
    ChatMessage first = reply(QStringLiteral("claude"),
                              QStringLiteral("Found it: `tokenize()` copies every token. Keeping views instead:\n"
                                             "```cpp\nfor (const auto &t : tokens)\n    out.push_back(std::string_view(t));\n```"));
    first.workedMs = 84000;
    ChatMessage second = reply(QStringLiteral("claude"),
                               QStringLiteral("Before and after, on the 40 MB sample:\n![parse time](%1)").arg(picture));
    second.workedMs = 95000;
    ChatMessage handoff = ChatMessage::make(ChatRole::handoff, QString());
    handoff.handoff = ChatHandoff{};
    handoff.handoff->title = QStringLiteral("Check the numbers");
    handoff.handoff->task = QStringLiteral("Run the benchmark again on a cold cache.");
    handoff.handoff->state = HandoffState::done;
    handoff.handoff->fromID = QStringLiteral("claude");
    handoff.handoff->toID = QStringLiteral("codex");
    ChatMessage check = reply(QStringLiteral("codex"), QStringLiteral("Confirmed: **2.4× faster** cold, 2.6× warm."));
    check.workedMs = 41000;
    store({ask, first, second, handoff, check});

    agents->stream(QStringLiteral("codex"), {jsonLine({{"type", "thread.started"}, {"thread_id", "T1"}}), "@sleep 30"});
    agents->stream(QStringLiteral("claude"), {permission("r1", "rm -rf build && cmake -S . -B build"), "@sleep 30"});
    TeamRoom &room = chat->currentRoom();
    room.send(QStringLiteral("Great. @Codex add a test for empty input, please."), false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return room.isWorking(QStringLiteral("codex")); }));
    room.send(QStringLiteral("@Claude and rebuild from scratch first."), false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return room.pendingApproval().has_value(); }));
    clock.advanceSeconds(47);
    TeamWindowController controller(*chat);
    controller.show(true);
    TeamWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    window->resize(1180, 900);
    Bubbles *bubbles = window->chatPane()->transcript();
    bubbles->layoutAll();
    ASSERT_TRUE(bubbles->pictures().waitIdle(10000));
    QTest::qWait(800);
    bubbles->layoutAll();
    bubbles->scrollToEnd();
    QTest::qWait(300);
    QApplication::processEvents();

    QPixmap shot;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        shot = window->screen()->grabWindow(window->winId());
    else
        shot = window->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(docsFolder() + QStringLiteral("/team-window.png")));
    room.stop();
}

} // namespace
