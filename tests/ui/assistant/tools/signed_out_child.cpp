// A chat card with a signed-out agent and an earlier conversation, on a real X server, for the
// tests that click it through X. "assistant" shows the Assistant's chat, "agents" the Agents
// tab's chat with ChatGPT chosen. Once the invitation to sign in shows it reports "invite X Y"
// (its Sign In button), "send X Y <enabled> <tooltip>" (the composer's arrow, with a draft typed)
// and "card X Y W H"; each click that arrives reports "clicked <object name under it>" and then
// "after <messages> <replying> <draft>"; once the agent is signed in and the conversation shows
// again, "signed-in <main area> <arrow enabled>". With a third argument "noterminal" no terminal
// opens for a sign-in: once the invitation shows what to run instead it reports "byhand
// <command>", "copy X Y" (its Copy button) and "shown X Y W H" (the card); each copy is reported
// as "copied <text>".
#include "assistant/AgentChat.h"
#include "ui/assistant/ChatCard.h"
#include "ui/assistant/Composer.h"
#include "ui/assistant/SignInByHand.h"
#include "ui/controls/PillButton.h"

#include "ChildTool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

// Tells of every click that reaches the app's windows, and what is under it.
class ClickWatch final : public QObject
{
public:
    bool clicked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow *>(watched)) {
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            QWidget *under = QApplication::widgetAt(at);
            say(QStringLiteral("clicked ") + (under ? under->objectName() : QStringLiteral("nothing")));
            clicked = true;
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool assistant = args.at(1) == QLatin1String("assistant");
    // With "noterminal", no terminal can be opened for the sign-in.
    const bool noTerminal = args.value(3) == QLatin1String("noterminal");
    AgentChatServices services;
    services.openTerminal = [noTerminal](const QString &) { return !noTerminal; };
    AgentChat chat(assistant, args.at(2), std::move(services));
    const ChatProvider provider = assistant ? ChatProvider::ombrel : ChatProvider::chatGPT;
    if (!assistant)
        chat.setProvider(provider);
    ChatConversation earlier;
    earlier.messages = {ChatMessage::make(ChatRole::user, QStringLiteral("What's in my Downloads?")),
                        ChatMessage::make(ChatRole::assistant, QStringLiteral("Three PDFs and an installer."))};
    chat.state().setConversation(earlier, provider);

    QWidget panel;
    ChatCard card(chat, [] {});
    showOnBlackPanel(panel, &card, QRect(40, 40, 520, 380));
    chat.setDraft(QStringLiteral("And in Documents?"));

    ClickWatch watch;
    app.installEventFilter(&watch);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &app,
                     [] { say(QStringLiteral("copied ") + QGuiApplication::clipboard()->text()); });
    QTimer poll;
    bool invited = false;
    bool toldByHand = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        auto *send = card.composer()->findChild<QAbstractButton *>(QStringLiteral("send"));
        const bool signedOut = chat.state().readiness().value(provider, Readiness::checking) == Readiness::signIn;
        if (!invited) {
            auto *signIn = card.findChild<PillButton *>(QStringLiteral("signIn"));
            if (!signedOut || !signIn || !signIn->isVisible() || !send || !send->isVisible())
                return;
            invited = true;
            // One more round on screen, so what the test grabs is drawn.
            QTimer::singleShot(400, &app, [&card, signIn, send] {
                say(QStringLiteral("invite ") + centreOf(signIn));
                say(QStringLiteral("send ") + centreOf(send) + QStringLiteral(" %1 ").arg(send->isEnabled() ? 1 : 0)
                    + send->toolTip());
                const QPoint at = card.mapToGlobal(QPoint(0, 0));
                say(QStringLiteral("card %1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(card.width()).arg(card.height()));
            });
            return;
        }
        auto *byHand = card.findChild<SignInByHand *>(QStringLiteral("signInByHand"));
        if (!toldByHand && byHand && byHand->isVisible()) {
            toldByHand = true;
            QTimer::singleShot(400, &app, [&card, byHand] {
                say(QStringLiteral("byhand ") + byHand->command());
                say(QStringLiteral("copy ") + centreOf(byHand->findChild<PillButton *>(QStringLiteral("copySignIn"))));
                const QPoint at = card.mapToGlobal(QPoint(0, 0));
                say(QStringLiteral("shown %1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(card.width()).arg(card.height()));
            });
        }
        if (watch.clicked) {
            watch.clicked = false;
            say(QStringLiteral("after %1 %2 %3")
                    .arg(chat.state().conversation(provider).messages.size())
                    .arg(chat.state().replying() ? 1 : 0)
                    .arg(chat.draft()));
        }
        const ChatRules::MainArea area = card.mainArea();
        const bool conversation = area == ChatRules::MainArea::assistantPage || area == ChatRules::MainArea::messages;
        if (!signedOut && conversation && send) {
            say(QStringLiteral("signed-in %1 %2").arg(int(area)).arg(send->isEnabled() ? 1 : 0));
            poll.stop();
            QTimer::singleShot(200, &app, [&app] { app.quit(); });
        }
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}
