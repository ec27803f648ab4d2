// A chat card on a real X server, for the tests that click it through X. "approval": sends a
// message, reports the Allow button's place once the card shows, and reports what the chat did
// once the click arrived. "signin": shows the Assistant's sign-in, reports the Sign In button's
// place, and reports when the page took its place. "detail": sends a message, then reports the
// approval card's place, the detail's text, its scroll bar, the place of its last line, whether
// its first line is drawn in the order it is stored, its direction and its length line, and
// later each new scroll position.
// "switch": shows the Agents card, reports the
// ChatGPT switch's place, and once the click arrived and the screen was drawn, reports the
// card's texts and how many pixels on the screen differ from what the card draws now; the
// screen's picture goes to the path given after the data folder. "activity": sends a message
// and, once the activity line shows beside the spinner, saves the screen's picture of the card
// to that path and reports the brightest grey of the line's text on the screen. "branch": a
// carried-on session's conversation; reports "note X Y W H <shown text>" for its branch note and,
// once the pointer rests on it, "tooltip <text>".
#include "assistant/AgentChat.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/assistant/ChatCard.h"
#include "ui/assistant/Composer.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/SelectableText.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <functional>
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
    // Where each character of the first line stands: in the order it is stored, or not.
    const QTextBlock first = detail->document()->firstBlock();
    bool inOrder = true;
    if (QTextLayout *text = first.layout(); text && text->lineCount() > 0) {
        const QTextLine line = text->lineAt(0);
        qreal previous = -1;
        for (int i = line.textStart(); i <= line.textStart() + line.textLength(); ++i) {
            const qreal x = line.cursorToX(i);
            inOrder = inOrder && x > previous;
            previous = x;
        }
    }
    say(QStringLiteral("order ") + (inOrder ? QStringLiteral("stored") : QStringLiteral("moved")));
    say(QStringLiteral("direction ") + (first.textDirection() == Qt::LeftToRight ? QStringLiteral("ltr") : QStringLiteral("rtl")));
    QLabel *length = card->lengthLine();
    say(QStringLiteral("length ") + (length && length->isVisible() ? QStringLiteral("shown ") + length->text() : QStringLiteral("hidden")));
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

// The card's part of the screen, grabbed again until `shows` holds of it or 20 s pass, then given
// to `done`: what the card draws reaches the screen a while after, later on a loaded machine.
void whenScreenShows(QApplication &app, QWidget &card, const std::function<bool(const QImage &)> &shows,
                     const std::function<void(const QImage &)> &done)
{
    auto *poll = new QTimer(&app);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(poll, &QTimer::timeout, &app, [&card, shows, done, poll, since] {
        const QPoint at = card.mapToGlobal(QPoint(0, 0));
        const QImage screen = card.screen()
                                  ->grabWindow(0, at.x(), at.y(), card.width(), card.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        if (!shows(screen) && since->elapsed() < 20000)
            return;
        poll->stop();
        done(screen);
    });
    poll->start(100);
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
        // What reached the screen, once the card's own repaints have.
        const auto drawn = [&card] {
            // What the card draws now, over the panel's black.
            QImage image(card.size(), QImage::Format_RGB32);
            image.fill(Qt::black);
            card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const auto fieldOf = [&card] {
            return QRect(card.composer()->field()->mapTo(&card, QPoint(0, 0)), card.composer()->field()->size());
        };
        const auto shows = [drawn, fieldOf](const QImage &screen) {
            const QImage now = drawn();
            const QRect field = fieldOf();
            return differing(screen, now) < 40 && differing(screen.copy(field), now.copy(field)) == 0;
        };
        whenScreenShows(app, card, shows, [&app, &card, shotPath, drawn, fieldOf](const QImage &screen) {
            screen.save(shotPath);
            QStringList texts;
            for (QLabel *label : card.findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    texts.append(label->text());
            for (QAbstractButton *button : card.findChildren<QAbstractButton *>(QStringLiteral("download")))
                texts.append(button->text());
            texts.append(card.composer()->field()->placeholderText());
            say(QStringLiteral("texts ") + texts.join(QStringLiteral(" | ")));
            const QImage now = drawn();
            const QRect field = fieldOf();
            say(QStringLiteral("differ %1 %2").arg(differing(screen, now)).arg(differing(screen.copy(field), now.copy(field))));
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
        const auto brightestOf = [&card, label](const QImage &screen) {
            const QRect text = QRect(label->mapTo(&card, QPoint(0, 0)), label->size()) & screen.rect();
            int brightest = 0;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    brightest = std::max(brightest, qGray(screen.pixel(x, y)));
            return brightest;
        };
        // Once the line's words reach the screen: brighter than the dark card.
        whenScreenShows(
            app, card, [brightestOf](const QImage &screen) { return brightestOf(screen) > 100; },
            [&app, label, shotPath, brightestOf](const QImage &screen) {
                screen.save(shotPath);
                say(QStringLiteral("activity %1 %2").arg(brightestOf(screen)).arg(label->text()));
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
    const bool detailMode = args.at(1) == QLatin1String("detail");
    const bool switching = args.at(1) == QLatin1String("switch");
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
    if (args.at(1) == QLatin1String("activity")) {
        watchActivity(app, card, args.value(3));
        chat.setDraft(QStringLiteral("build it"));
        chat.send();
        QTimer::singleShot(60000, &app, [&] { app.exit(3); });
        return app.exec();
    }
    if (args.at(1) == QLatin1String("branch")) {
        // As the notch panel, which never takes the focus, shows its tooltips.
        panel.setAttribute(Qt::WA_AlwaysShowToolTips);
        chat.setProvider(ChatProvider::claude);
        ChatConversation carried = chat.state().conversation(ChatProvider::claude);
        carried.title = QStringLiteral("Fix the checkout button that does nothing on Safari");
        carried.forkFrom = QStringLiteral("5f0c2a9e");
        chat.state().setConversation(carried, ChatProvider::claude);
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&card, reported = false, ticks = 0]() mutable {
            auto *note = card.findChild<ElidedLabel *>(QStringLiteral("branchNote"));
            if (!note || !note->isVisible())
                return;
            // A few rounds on screen first, so the card has laid the note out where it stays.
            if (!reported && ++ticks > 6) {
                reported = true;
                say(QStringLiteral("note ") + box(QRect(note->mapToGlobal(QPoint()), note->size())) + QLatin1Char(' ')
                    + note->shownText());
            }
            if (QToolTip::isVisible()) {
                say(QStringLiteral("tooltip ") + QToolTip::text());
                QCoreApplication::quit();
            }
        });
        poll->start(50);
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
        if (reported && !chat.state().replying()) {
            say(QStringLiteral("done ") + chat.state().conversation(ChatProvider::claude).messages.last().text);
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
