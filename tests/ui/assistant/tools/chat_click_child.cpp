// A chat card on a real X server, for the tests that click it through X. "approval": sends a
// message, reports the Allow button's place once the card shows, and reports what the chat did
// once the click arrived. "signin": shows the Assistant's sign-in, reports the Sign In button's
// place, and reports when the page took its place.
#include "assistant/AgentChat.h"
#include "ui/assistant/ApprovalCard.h"
#include "ui/assistant/ChatCard.h"
#include "ui/controls/PillButton.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString place(QWidget *button)
{
    const QPoint centre = button->mapToGlobal(button->rect().center());
    return QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool signIn = args.at(1) == QLatin1String("signin");
    AgentChatServices services;
    services.openTerminal = [](const QString &script) {
        say(QStringLiteral("terminal ") + script);
        return true;
    };
    AgentChat chat(signIn, args.at(2), std::move(services));
    ChatCard card(chat, [] {});
    card.setWindowFlags(Qt::FramelessWindowHint);
    card.setGeometry(40, 40, 480, 340);
    card.show();

    QTimer poll;
    bool reported = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (signIn) {
            auto *button = card.findChild<PillButton *>(QStringLiteral("signIn"));
            if (!reported && card.mainArea() == ChatRules::MainArea::ombrelWelcome && button && button->isVisible()) {
                reported = true;
                say(QStringLiteral("welcome ") + place(button));
            }
            if (reported && card.mainArea() == ChatRules::MainArea::assistantPage) {
                say(QStringLiteral("page"));
                app.quit();
            }
            return;
        }
        auto *cardView = card.findChild<ApprovalCard *>(QStringLiteral("approvalCard"));
        auto *allow = cardView ? cardView->findChild<PillButton *>(QStringLiteral("allow")) : nullptr;
        if (!reported && allow && allow->isVisible()) {
            reported = true;
            say(QStringLiteral("allow ") + place(allow));
        }
        if (reported && !chat.replying()) {
            say(QStringLiteral("done ") + chat.conversation(ChatProvider::claude).messages.last().text);
            app.quit();
        }
    });
    poll.start(50);
    if (!signIn) {
        chat.setDraft(QStringLiteral("clean up"));
        chat.send();
    }
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}
