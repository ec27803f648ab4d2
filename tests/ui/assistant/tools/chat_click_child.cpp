// A chat card on a real X server, for the tests that click it through X. "approval": sends a
// message, reports the Allow button's place once the card shows, and reports what the chat did
// once the click arrived. "signin": shows the Assistant's sign-in, reports the Sign In button's
// place, and reports when the page took its place. "detail": sends a message, then reports the
// approval card's place, the detail's text, its scroll bar, the place of its last line, whether
// its first line is drawn in the order it is stored, its direction and its length line, and
// later each new scroll position and each copy ("copied <text>", line breaks as \n).
// "switch": shows the Agents card, reports the
// ChatGPT switch's place, and once the click arrived and the screen was drawn, reports the
// card's texts and how many pixels on the screen differ from what the card draws now; the
// screen's picture goes to the path given after the data folder. "activity": sends a message
// and, once the activity line shows beside the spinner, saves the screen's picture of the card
// to that path and reports the brightest grey of the line's text on the screen. "branch": a
// carried-on session's conversation; reports "note X Y W H <shown text>" for its branch note and,
// once the pointer rests on it, "tooltip <text>". "surface <agents|assistant|team>": the approval
// card of the agent's request on that surface (the Agents tab with a branch note, the
// Assistant page, the Team window), once it has stood still: "card", "asker", "first" (the
// detail's first line), "detail" and "allow" boxes, "cover" (what lies over the list's top: the
// branch note, the page's faded band, the window's header band), "orb", "field" (the message
// field), "lines N" (the detail's lines), "line H" (a line's height), "text …", "order" and
// "mirrored" of every line; then "list X Y" (where to scroll) and, on every scroll, "scrolled V"
// once the list stands still.
#include "assistant/AgentChat.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/assistant/ChatCard.h"
#include "ui/assistant/Composer.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/CommandText.h"
#include "ui/assistant/AssistantOrb.h"
#include "ui/assistant/AssistantPage.h"
#include "ui/assistant/ChatList.h"
#include "ui/assistant/Messages.h"
#include "ui/team/Bubbles.h"
#include "ui/team/TeamChatPane.h"
#include "ui/team/TeamComposer.h"
#include "ui/team/TeamWindow.h"
#include "team/TeamRoom.h"

#include "ChildTool.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QTextLine>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

QString box(const QRect &global)
{
    return QStringLiteral("%1 %2 %3 %4").arg(global.x()).arg(global.y()).arg(global.width()).arg(global.height());
}

// Whether every character of the detail's laid-out lines stands where it is stored (the override
// that holds a line left to right, marks and low surrogates aside).
bool inStoredOrder(CommandText *detail)
{
    bool inOrder = true;
    for (int n = 0; n < detail->laidLines(); ++n) {
        const auto layout = detail->drawnLine(n);
        const QString stored = layout->text();
        const QTextLine line = layout->lineAt(0);
        qreal previous = -1;
        for (int i = 1; i < stored.size(); ++i) {
            if (stored.at(i).isMark() || stored.at(i).isLowSurrogate())
                continue;
            const qreal x = line.cursorToX(i);
            inOrder = inOrder && x > previous;
            previous = x;
        }
    }
    return inOrder;
}

// The card's place, its detail, scroll bar and last line (where it stands on the screen).
void reportDetail(ApprovalCard *card)
{
    CommandText *detail = card->detailView();
    say(QStringLiteral("card ") + box(QRect(card->mapToGlobal(QPoint()), card->size())));
    if (!detail)
        return;
    say(QStringLiteral("text ") + QString(detail->shownText()).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    QScrollBar *bar = detail->verticalScrollBar();
    say(QStringLiteral("scrollbar ") + (bar->isVisible() ? QStringLiteral("shown ") : QStringLiteral("hidden "))
        + box(QRect(bar->mapToGlobal(QPoint()), bar->size())));
    const QPoint origin = detail->viewport()->mapToGlobal(QPoint());
    say(QStringLiteral("last ") + box(detail->lineRect(detail->laidLines() - 1).toAlignedRect().translated(origin)));
    say(QStringLiteral("centre ") + centreOf(detail));
    say(QStringLiteral("order ") + (inStoredOrder(detail) ? QStringLiteral("stored") : QStringLiteral("moved")));
    say(QStringLiteral("direction ")
        + (detail->drawnLine(0)->textOption().textDirection() == Qt::LeftToRight ? QStringLiteral("ltr") : QStringLiteral("rtl")));
    QLabel *length = card->lengthLine();
    say(QStringLiteral("length ") + (length && length->isVisible() ? QStringLiteral("shown ") + length->text() : QStringLiteral("hidden")));
}

// Whether every laid-out line of the detail stands in the order it is stored, and whether any
// "<" or ">" is drawn as the other.
void reportOrder(CommandText *detail)
{
    bool mirrored = false;
    for (int n = 0; n < detail->laidLines(); ++n) {
        const auto layout = detail->drawnLine(n);
        const QString runText = layout->text();
        for (const QGlyphRun &run : layout->lineAt(0).glyphRuns()) {
            const QRawFont font = run.rawFont();
            const auto less = font.glyphIndexesForString(QStringLiteral("<"));
            const auto more = font.glyphIndexesForString(QStringLiteral(">"));
            const int drawnLess = int(run.glyphIndexes().count(less.value(0)));
            const int drawnMore = int(run.glyphIndexes().count(more.value(0)));
            mirrored = mirrored || drawnLess > runText.count(QLatin1Char('<')) || drawnMore > runText.count(QLatin1Char('>'));
        }
    }
    say(QStringLiteral("order ") + (inStoredOrder(detail) ? QStringLiteral("stored") : QStringLiteral("moved")));
    say(QStringLiteral("mirrored ") + (mirrored ? QStringLiteral("yes") : QStringLiteral("no")));
}

QRect globalBox(QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint()), w->size());
}

// The card on one surface, once it stands still, then each scroll of its list.
int showSurface(QApplication &app, const QStringList &args)
{
    const QString surface = args.value(3);
    const bool assistant = surface == QLatin1String("assistant");
    const bool team = surface == QLatin1String("team");
    AgentChat chat(assistant, args.at(2), AgentChatServices{});
    QWidget panel;
    std::unique_ptr<ChatCard> card;
    std::unique_ptr<TeamWindowController> controller;
    QAbstractScrollArea *list = nullptr;
    QWidget *field = nullptr;
    std::function<QRect()> cover;
    if (team) {
        chat.newTeamChat(TeamMember::defaultPair(), std::nullopt);
        controller = std::make_unique<TeamWindowController>(chat);
        controller->show(true);
        TeamWindow *window = controller->window();
        window->resize(980, 640);
        chat.currentRoom().send(QStringLiteral("@Claude run it"), false, std::nullopt, std::nullopt, {});
    } else {
        if (!assistant) {
            chat.setProvider(ChatProvider::claude);
            // A carried-on conversation: the branch note stands over the list.
            ChatConversation carried = chat.state().conversation(ChatProvider::claude);
            carried.title = QStringLiteral("Tidy the build folder");
            carried.forkFrom = QStringLiteral("5f0c2a9e");
            chat.state().setConversation(carried, ChatProvider::claude);
        }
        card = std::make_unique<ChatCard>(chat, [] {});
        showOnBlackPanel(panel, card.get(), QRect(40, 40, 480, assistant ? 400 : 340));
    }
    QTimer poll;
    bool sent = team;
    QRect last;
    int still = 0;
    bool reported = false;
    int scrolled = -1;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!sent && (!assistant || card->mainArea() == ChatRules::MainArea::assistantPage)) {
            sent = true;
            chat.setDraft(QStringLiteral("clean up"));
            chat.send();
        }
        QWidget *host = team ? static_cast<QWidget *>(controller->window()) : static_cast<QWidget *>(card.get());
        auto *approval = host->findChild<ApprovalCard *>(QStringLiteral("approvalCard"));
        if (!approval || !approval->isVisible())
            return;
        if (!reported) {
            const QRect now = globalBox(approval);
            still = now == last ? still + 1 : 0;
            last = now;
            if (still < 8)
                return;
            reported = true;
            if (team) {
                TeamChatPane *pane = controller->window()->chatPane();
                list = pane->transcript();
                field = pane->composer()->findChild<QWidget *>(QStringLiteral("teamDraft"));
                if (!field)
                    field = pane->composer();
                QWidget *header = pane->header();
                cover = [header] { return header ? globalBox(header) : QRect(); };
            } else if (assistant) {
                auto *page = card->findChild<AssistantPage *>();
                auto *messages = page->findChild<Messages *>();
                list = &messages->list();
                field = card->composer()->field();
                // The band over the list's top where rows fade out.
                cover = [messages] {
                    const QRect box = globalBox(&messages->list());
                    return QRect(box.topLeft(), QSize(box.width(), AssistantPage::listTopInset + 14));
                };
                say(QStringLiteral("orb ") + box(globalBox(page->orb())));
            } else {
                list = &card->findChild<Messages *>()->list();
                field = card->composer()->field();
                auto *note = card->findChild<QWidget *>(QStringLiteral("branchRow"));
                cover = [note] { return note && note->isVisible() ? globalBox(note) : QRect(); };
            }
            say(QStringLiteral("card ") + box(globalBox(approval)));
            say(QStringLiteral("asker ") + box(globalBox(approval->findChild<QLabel *>(QStringLiteral("asker")))));
            say(QStringLiteral("allow ") + box(globalBox(approval->findChild<PillButton *>(QStringLiteral("allow")))));
            say(QStringLiteral("cover ") + box(cover()));
            say(QStringLiteral("field ") + box(globalBox(field)));
            say(QStringLiteral("listbox ") + box(globalBox(list->viewport())));
            if (CommandText *detail = approval->detailView()) {
                say(QStringLiteral("detail ") + box(globalBox(detail)));
                say(QStringLiteral("first ") + box(detail->lineRect(0).toAlignedRect().translated(detail->viewport()->mapToGlobal(QPoint()))));
                say(QStringLiteral("line %1").arg(detail->lineHeight()));
                say(QStringLiteral("lines %1").arg(std::lround(detail->height() / detail->lineHeight())));
                detail->prepareAll();
                say(QStringLiteral("text ") + QString(detail->shownText()).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
                reportOrder(detail);
            }
            say(QStringLiteral("list ") + centreOf(list->viewport()));
            scrolled = list->verticalScrollBar()->value();
            return;
        }
        const int value = list->verticalScrollBar()->value();
        if (value != scrolled) {
            scrolled = value;
            still = 0;
            return;
        }
        if (++still == 6)
            say(QStringLiteral("scrolled %1 card %2").arg(value).arg(box(globalBox(approval))));
    });
    poll.start(50);
    QTimer::singleShot(90000, &app, [&] { app.exit(3); });
    const int code = app.exec();
    chat.stopAll();
    return code;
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
            say(QStringLiteral("switch ") + centreOf(button));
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
    if (args.at(1) == QLatin1String("surface"))
        return showSurface(app, args);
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
    showOnBlackPanel(panel, &card, QRect(40, 40, 480, 340));
    if (detailMode)
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &app, [] {
            say(QStringLiteral("copied ") + QGuiApplication::clipboard()->text().replace(QLatin1Char('\n'), QStringLiteral("\\n")));
        });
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
                say(QStringLiteral("welcome ") + centreOf(button));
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
            if (CommandText *detail = cardView->detailView(); detail && detail->verticalScrollBar()->value() != scrolled) {
                scrolled = detail->verticalScrollBar()->value();
                say(QStringLiteral("scrolled %1").arg(scrolled));
            }
            return;
        }
        auto *allow = cardView ? cardView->findChild<PillButton *>(QStringLiteral("allow")) : nullptr;
        if (!reported && allow && allow->isVisible()) {
            reported = true;
            say(QStringLiteral("allow ") + centreOf(allow));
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
