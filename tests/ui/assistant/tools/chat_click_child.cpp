// A chat card on a real X server, for the tests that click it through X. "approval": sends a
// message, reports the Allow button's place once the card shows, and reports what the chat did
// once the click arrived. "signin": shows the Assistant's sign-in, reports the Sign In button's
// place, and reports when the page took its place. "detail": sends a message, then reports the
// approval card's place, the detail's text, its scroll bar and the place of its last line, and
// later each new scroll position.
#include "assistant/AgentChat.h"
#include "ui/assistant/ApprovalCard.h"
#include "ui/assistant/ChatCard.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/SelectableText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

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

QString box(const QRect &global)
{
    return QStringLiteral("%1 %2 %3 %4").arg(global.x()).arg(global.y()).arg(global.width()).arg(global.height());
}

// The card's place, its detail, scroll bar and last line (where it stands on the screen).
void reportDetail(ApprovalCard *card)
{
    SelectableText *detail = card->detailView();
    say(QStringLiteral("card ") + box(QRect(card->mapToGlobal(QPoint()), card->size())));
    if (!detail)
        return;
    say(QStringLiteral("text ") + detail->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    QScrollBar *bar = detail->verticalScrollBar();
    say(QStringLiteral("scrollbar ") + (bar->isVisible() ? QStringLiteral("shown ") : QStringLiteral("hidden "))
        + box(QRect(bar->mapToGlobal(QPoint()), bar->size())));
    const QRectF last = detail->document()->documentLayout()->blockBoundingRect(detail->document()->lastBlock());
    const QPoint origin = detail->viewport()->mapToGlobal(QPoint(0, -bar->value()));
    say(QStringLiteral("last ") + box(last.toAlignedRect().translated(origin)));
    say(QStringLiteral("centre ") + place(detail));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool signIn = args.at(1) == QLatin1String("signin");
    const bool detailMode = args.at(1) == QLatin1String("detail");
    AgentChatServices services;
    services.openTerminal = [](const QString &script) {
        say(QStringLiteral("terminal ") + script);
        return true;
    };
    AgentChat chat(signIn, args.at(2), std::move(services));
    // The notch panel's black behind the card, as the app hosts it (declared first, so the
    // card leaves it before it goes).
    QWidget panel;
    ChatCard card(chat, [] {});
    if (detailMode) {
        panel.setWindowFlags(Qt::FramelessWindowHint);
        panel.setAutoFillBackground(true);
        QPalette black = panel.palette();
        black.setColor(QPalette::Window, Qt::black);
        panel.setPalette(black);
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&card);
        panel.setGeometry(40, 40, 480, 340);
        panel.show();
    } else {
        card.setWindowFlags(Qt::FramelessWindowHint);
        card.setGeometry(40, 40, 480, 340);
        card.show();
    }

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
        if (detailMode) {
            static int scrolled = 0;
            if (!cardView || !cardView->isVisible())
                return;
            if (!reported) {
                reported = true;
                // One more round, so the list has laid the card out where it stays.
                QTimer::singleShot(300, &app, [&card] { reportDetail(card.findChild<ApprovalCard *>(QStringLiteral("approvalCard"))); });
                return;
            }
            if (SelectableText *detail = cardView->detailView(); detail && detail->verticalScrollBar()->value() != scrolled) {
                scrolled = detail->verticalScrollBar()->value();
                say(QStringLiteral("scrolled %1").arg(scrolled));
            }
            return;
        }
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
