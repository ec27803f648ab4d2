// A chat card on a real X server, for the tests that click it through X. "approval": sends a
// message, reports the Allow button's place once the card shows, and reports what the chat did
// once the click arrived. "signin": shows the Assistant's sign-in, reports the Sign In button's
// place, and reports when the page took its place. "switch": shows the Agents card, reports the
// ChatGPT switch's place, and once the click arrived and the screen was drawn, reports the
// card's texts and how many pixels on the screen differ from what the card draws now; the
// screen's picture goes to the path given after the data folder. "activity": sends a message
// and, once the activity line shows beside the spinner, saves the screen's picture of the card
// to that path and reports the brightest grey of the line's text on the screen.
#include "assistant/AgentChat.h"
#include "ui/assistant/ApprovalCard.h"
#include "ui/assistant/ChatCard.h"
#include "ui/assistant/Composer.h"
#include "ui/controls/PillButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

// Pixels whose colour is off by more than a little, between two pictures of one size.
int differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 60)
                ++count;
        }
    return count;
}

// The switch's place, then, once ChatGPT is chosen and drawn, what the card shows.
void watchSwitch(QApplication &app, AgentChat &chat, ChatCard &card, const QString &shotPath)
{
    auto *poll = new QTimer(&app);
    auto reported = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, &app, [&app, &chat, &card, shotPath, poll, reported] {
        auto *button = card.findChild<QAbstractButton *>(QStringLiteral("provider-chatGPT"));
        if (!*reported && button && button->isVisible() && card.mainArea() == ChatRules::MainArea::notInstalled) {
            *reported = true;
            say(QStringLiteral("switch ") + place(button));
            return;
        }
        if (!*reported || chat.provider() != ChatProvider::chatGPT)
            return;
        poll->stop();
        card.composer()->field()->clearFocus();
        // What reached the screen, after the card's own repaints.
        QTimer::singleShot(600, &app, [&app, &card, shotPath] {
            const QPoint at = card.mapToGlobal(QPoint(0, 0));
            const QImage screen = card.screen()->grabWindow(0, at.x(), at.y(), card.width(), card.height()).toImage();
            screen.save(shotPath);
            QStringList texts;
            for (QLabel *label : card.findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    texts.append(label->text());
            for (QAbstractButton *button : card.findChildren<QAbstractButton *>(QStringLiteral("download")))
                texts.append(button->text());
            texts.append(card.composer()->field()->placeholderText());
            say(QStringLiteral("texts ") + texts.join(QStringLiteral(" | ")));
            const QImage drawn = card.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect field(card.composer()->field()->mapTo(&card, QPoint(0, 0)), card.composer()->field()->size());
            say(QStringLiteral("differ %1 %2")
                    .arg(differing(screen.convertToFormat(QImage::Format_RGB32), drawn))
                    .arg(differing(screen.copy(field).convertToFormat(QImage::Format_RGB32), drawn.copy(field))));
            app.quit();
        });
    });
    poll->start(50);
}

// Once the activity line shows, what the screen shows of it.
void watchActivity(QApplication &app, ChatCard &card, const QString &shotPath)
{
    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [&app, &card, shotPath, poll] {
        auto *row = card.findChild<QWidget *>(QStringLiteral("activityRow"));
        auto *label = row ? row->findChild<QLabel *>() : nullptr;
        if (!label || !label->isVisible() || label->text().isEmpty())
            return;
        poll->stop();
        QTimer::singleShot(600, &app, [&app, &card, label, shotPath] {
            const QPoint at = card.mapToGlobal(QPoint(0, 0));
            const QImage screen = card.screen()->grabWindow(0, at.x(), at.y(), card.width(), card.height()).toImage();
            screen.save(shotPath);
            const QRect text = QRect(label->mapTo(&card, QPoint(0, 0)), label->size()) & screen.rect();
            int brightest = 0;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    brightest = std::max(brightest, qGray(screen.pixel(x, y)));
            say(QStringLiteral("activity %1 %2").arg(brightest).arg(label->text()));
            app.quit();
        });
    });
    poll->start(50);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool signIn = args.at(1) == QLatin1String("signin");
    const bool switching = args.at(1) == QLatin1String("switch");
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
    if (args.at(1) == QLatin1String("activity")) {
        watchActivity(app, card, args.value(3));
        chat.setDraft(QStringLiteral("build it"));
        chat.send();
        QTimer::singleShot(60000, &app, [&] { app.exit(3); });
        return app.exec();
    }
    if (switching) {
        watchSwitch(app, chat, card, args.value(3));
        QTimer::singleShot(60000, &app, [&] { app.exit(3); });
        return app.exec();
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
