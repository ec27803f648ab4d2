// The Team window on a real X server, for the tests that press its keys through X. "paste": puts
// a picture on the clipboard, reports "ready" once the window has the keys, and reports the file
// the composer got. "stop": sends a message to a room of stand-in agents, reports "busy" while
// they work and "stopped" once the room is idle with no agent process left. "select": shows a
// question and a reply in words and code, reports "drag X1 Y1 X2 Y2" (on the screen, from the
// reply's "Waiting" to the end of its code), "bubble X Y W H" and "window X Y W H", then each
// change of the selected text as "selected …" and what lands on the clipboard as "copied …",
// line breaks as \n. "chip": a team chat with two recent projects; reports "chip X Y" (the
// project chip's centre), then, once its menu is open, "menu X Y W H" and "heading <shown> X Y W H
// <text>" for the menu's "Recent projects" heading. "browser": the browser column with no engine
// given (it loads its own, as the app does); reports "newtab X Y", "address X Y" and "options X Y"
// and, on every change, "empty <shown> X Y W H <text>" for the column's sentence, "tabs N",
// "controls <address enabled> <options enabled> <new tab enabled> <menu shown> <address text>" and
// "team <messages in the team chat> <draft>", and "clicked <focused widget>" for each click that
// reaches it. "stopclick": sends a message to a stand-in agent
// that writes a little and goes on working; reports "stop X Y" (the Stop button) once the partial
// reply shows, then, once the room is idle, "window X Y W H" and "rows <kind>:<text> | …" for the
// transcript's last rows. "rows": see showChatRows.
#include "assistant/AgentChat.h"
#include "team/browser/TeamBrowser.h"
#include "ui/controls/SymbolButton.h"
#include "ui/team/BrowserPanel.h"
#include "ui/team/ChatRow.h"
#include "ui/team/PreviewLines.h"
#include "ui/team/TeamChatListView.h"
#include "ui/team/ProjectChip.h"
#include "team/TeamRoom.h"
#include "ui/assistant/Composer.h"
#include "ui/team/Bubbles.h"
#include "ui/team/TeamChatPane.h"
#include "ui/team/TeamComposer.h"
#include "ui/team/TeamWindow.h"
#include "ui/team/rows/RowLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString rectWords(const QRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void storeSelectionChat(AgentChat &chat)
{
    ChatMessage question = ChatMessage::make(ChatRole::user, QStringLiteral("Why does the upload test fail now and then?"));
    question.memberID = QStringLiteral("claude");
    ChatMessage answer = ChatMessage::make(
        ChatRole::assistant,
        QStringLiteral("The test races the server's shutdown: `stop()` returns before the socket closes, so the next "
                       "test's `bind()` now and then finds the port taken.\n\nWaiting for the close fixes it:\n"
                       "```cpp\nserver.stop();\nserver.waitForClosed();\n```\nWith that it passed 500 runs in a row."));
    answer.memberID = QStringLiteral("claude");
    answer.workedMs = 74000;
    answer.at = QDateTime::currentDateTimeUtc().addSecs(-120);
    ChatConversation c = chat.state().teamChat();
    c.messages = {question, answer};
    chat.storeTeamChat(c, chat.state().teamChatID());
}

// Where the caret before character `pos` of a row's selectable document sits on the screen.
QPoint onScreen(Bubbles &view, int row, int doc, int pos)
{
    const RowLayout::PlacedDocument placed = view.rowLayout(row)->selectableDocuments().at(doc);
    const QTextBlock block = placed.doc->findBlock(pos);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(pos - block.position());
    const QPointF inDoc = layout->position() + QPointF(line.cursorToX(pos - block.position()), line.y() + line.height() / 2);
    return view.viewport()->mapToGlobal((view.rowRect(row).topLeft() + placed.rect.topLeft() + inDoc).toPoint());
}

int showSelection(QApplication &app, const QStringList &args)
{
    AgentChat chat(false, args.at(2), AgentChatServices{});
    chat.newTeamChat(TeamMember::defaultPair(), args.size() > 3 ? std::optional<QString>(args.at(3)) : std::nullopt);
    storeSelectionChat(chat);
    TeamWindowController controller(chat);
    controller.show(true);
    TeamWindow *window = controller.window();
    window->resize(980, 640);
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing yet"));
    QTimer poll;
    bool ready = false;
    QString selected, copied = QGuiApplication::clipboard()->text();
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        Bubbles *view = window->chatPane()->transcript();
        if (!ready) {
            if (!window->isActiveWindow()) {
                window->activateWindow();
                return;
            }
            view->layoutAll();
            const int row = view->rowCount() - 1;
            if (row < 0 || view->rowKind(row) != Bubbles::Kind::agent)
                return;
            const QString words = view->rowLayout(row)->selectableDocuments().at(0).doc->toPlainText();
            const QString code = view->rowLayout(row)->selectableDocuments().at(1).doc->toPlainText();
            const QPoint from = onScreen(*view, row, 0, int(words.indexOf(QStringLiteral("Waiting"))));
            const QPoint to = onScreen(*view, row, 1, int(code.size()));
            ready = true;
            say(QStringLiteral("bubble ")
                + rectWords(QRect(view->viewport()->mapToGlobal(view->spot(row, QStringLiteral("bubble")).topLeft()),
                                  view->spot(row, QStringLiteral("bubble")).size())));
            say(QStringLiteral("window ") + rectWords(QRect(window->mapToGlobal(QPoint(0, 0)), window->size())));
            say(QStringLiteral("drag %1 %2 %3 %4").arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()));
            return;
        }
        if (view->selectedText() != selected) {
            selected = view->selectedText();
            say(QStringLiteral("selected ") + oneLine(selected));
        }
        if (QGuiApplication::clipboard()->text() != copied) {
            copied = QGuiApplication::clipboard()->text();
            say(QStringLiteral("copied ") + oneLine(copied));
        }
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}

QString shownRect(QWidget *w)
{
    return QStringLiteral("%1 %2").arg(w->isVisible() ? 1 : 0).arg(rectWords(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
}

int showChipMenu(QApplication &app, const QStringList &args)
{
    AgentChat chat(false, args.at(2), AgentChatServices{});
    chat.newTeamChat(TeamMember::defaultPair(), std::nullopt);
    for (const QString &name : {QStringLiteral("shop"), QStringLiteral("site")}) {
        const QString folder = args.at(2) + QStringLiteral("/../") + name;
        QDir().mkpath(folder);
        chat.setFolder(QDir::cleanPath(folder), ChatProvider::team);
    }
    TeamWindowController controller(chat);
    controller.show(true);
    TeamWindow *window = controller.window();
    window->resize(900, 600);
    QTimer poll;
    bool reported = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        ProjectChip *chip = window->composer()->projectChip();
        if (!reported) {
            if (!chip || !chip->isVisible() || !window->isActiveWindow()) {
                window->activateWindow();
                return;
            }
            reported = true;
            const QPoint centre = chip->mapToGlobal(chip->rect().center());
            say(QStringLiteral("chip %1 %2").arg(centre.x()).arg(centre.y()));
            return;
        }
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        auto *heading = menu->findChild<QLabel *>(QStringLiteral("recentProjectsHeading"));
        say(QStringLiteral("menu ") + rectWords(menu->geometry()));
        say(QStringLiteral("heading ") + (heading ? shownRect(heading) + QLatin1Char(' ') + heading->text() : QStringLiteral("none")));
        poll.stop();
        // The menu stays open while the test looks at it on the screen; the test ends the child.
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}

// Two team chats in the sidebar, the first ending with a reply that holds one long unbroken line
// of code; reports "row X Y W H" (its row), "time X Y W H <text>" (its time stamp), "list X Y W
// H" (the sidebar's list), "preview <lines> <first line>" and "corner X Y" (the row's top right
// corner, inside it), then "selected <1 when the row's chat is current>" once a click makes it so.
int showChatRows(QApplication &app, const QStringList &args)
{
    AgentChat chat(false, args.at(2), AgentChatServices{});
    chat.newTeamChat(TeamMember::defaultPair(), std::nullopt);
    const std::optional<QUuid> other = chat.state().teamChatID();
    chat.newTeamChat(TeamMember::defaultPair(), std::nullopt);
    const std::optional<QUuid> coded = chat.state().teamChatID();
    chat.editTeamChat(coded, [](ChatConversation &c) {
        ChatMessage reply = ChatMessage::make(ChatRole::assistant, QStringLiteral("const kRoutes = ") + QString(40, QLatin1Char('x'))
                                              + QStringLiteral("/api/v1/").repeated(20) + QStringLiteral("end;"));
        reply.memberID = c.members->first().id;
        c.messages.append(reply);
        c.updatedAt = QDateTime::currentDateTimeUtc();
        return true;
    });
    // The other chat is current, so the click on the coded one changes it.
    chat.selectTeamChat(*other);
    TeamWindowController controller(chat);
    controller.show(true);
    TeamWindow *window = controller.window();
    window->resize(900, 600);
    QTimer poll;
    bool reported = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        ChatRow *row = nullptr;
        for (ChatRow *candidate : window->chatList()->rows())
            if (candidate->conversation().id == coded)
                row = candidate;
        if (!reported) {
            if (!row || !row->isVisible() || !row->timeLabel()->isVisible())
                return;
            reported = true;
            // One more round, so what the test grabs is drawn.
            QTimer::singleShot(300, &app, [row, window] {
                say(QStringLiteral("row ") + rectWords(QRect(row->mapToGlobal(QPoint()), row->size())));
                QLabel *time = row->timeLabel();
                say(QStringLiteral("time ") + rectWords(QRect(time->mapToGlobal(QPoint()), time->size())) + QLatin1Char(' ') + time->text());
                QWidget *list = window->chatList();
                say(QStringLiteral("list ") + rectWords(QRect(list->mapToGlobal(QPoint()), list->size())));
                const QStringList lines = row->preview()->shownLines();
                say(QStringLiteral("preview %1 ").arg(lines.size()) + lines.value(0));
                const QPoint corner = row->mapToGlobal(QPoint(row->width() - 6, 6));
                say(QStringLiteral("corner %1 %2").arg(corner.x()).arg(corner.y()));
            });
            return;
        }
        if (chat.state().teamChatID() == coded) {
            say(QStringLiteral("selected 1"));
            poll.stop();
        }
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}

// Tells of every click that reaches the app's windows.
class ClickWatch final : public QObject
{
public:
    bool clicked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow *>(watched))
            clicked = true;
        return false;
    }
};

int showBrowser(QApplication &app, const QStringList &args)
{
    ClickWatch watch;
    app.installEventFilter(&watch);
    AgentChat chat(false, args.at(2), AgentChatServices{});
    chat.newTeamChat(TeamMember::defaultPair(), std::nullopt);
    TeamWindowController controller(chat);
    controller.show(true);
    TeamWindow *window = controller.window();
    window->resize(1100, 640);
    chat.rooms().browser().setShown(true);
    QTimer poll;
    QString last;
    bool placed = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        BrowserPanel *panel = window->browserPanel();
        if (!panel || !panel->isVisible())
            return;
        const auto centreOf = [](QWidget *w) {
            const QPoint centre = w->mapToGlobal(w->rect().center());
            return QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y());
        };
        // The strip is made anew on a change; the old "+" waits hidden for its deletion.
        SymbolButton *newTab = nullptr;
        for (SymbolButton *button : panel->tabStrip()->findChildren<SymbolButton *>(QStringLiteral("newTab"))) {
            if (!button->isHidden())
                newTab = button;
        }
        if (!placed && newTab && newTab->isVisible() && !panel->emptyText()->text().startsWith(QLatin1String("Open a page"))) {
            say(QStringLiteral("newtab ") + centreOf(newTab));
            say(QStringLiteral("address ") + centreOf(panel->addressField()));
            say(QStringLiteral("options ") + centreOf(panel->optionsButton()));
            placed = true;
        }
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        const QString now = QStringLiteral("empty ") + shownRect(panel->emptyText()) + QLatin1Char(' ')
            + panel->emptyText()->text() + QStringLiteral("\ntabs %1").arg(chat.rooms().browser().tabs().size())
            + QStringLiteral("\ncontrols %1 %2 %3 %4 ")
                  .arg(panel->addressField()->isEnabled() ? 1 : 0)
                  .arg(panel->optionsButton()->isEnabled() ? 1 : 0)
                  .arg(newTab && newTab->isEnabled() ? 1 : 0)
                  .arg(menu && menu->isVisible() ? 1 : 0)
            + panel->addressField()->text()
            + QStringLiteral("\nteam %1 ").arg(chat.teamChatByID(chat.state().teamChatID()).messages.size())
            + chat.draft();
        if (now != last) {
            last = now;
            say(now);
        }
        if (watch.clicked) {
            watch.clicked = false;
            QWidget *focus = QApplication::focusWidget();
            say(QStringLiteral("clicked ") + (focus ? focus->objectName() : QStringLiteral("nothing")));
        }
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}

int stopByClick(QApplication &app, const QStringList &args)
{
    AgentChat chat(false, args.at(2), AgentChatServices{});
    chat.newTeamChat({TeamMember::defaultPair().first()}, args.size() > 3 ? std::optional<QString>(args.at(3)) : std::nullopt);
    TeamWindowController controller(chat);
    controller.show(true);
    TeamWindow *window = controller.window();
    window->resize(900, 600);
    chat.setDraft(QStringLiteral("tidy the styles"));
    window->composer()->send();
    QTimer poll;
    bool reported = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        TeamRoom &room = chat.currentRoom();
        auto *stop = window->composer()->findChild<QAbstractButton *>(QStringLiteral("stopEveryone"));
        const QList<ChatMessage> messages = chat.state().teamChat().messages;
        if (!reported) {
            const bool partial = !messages.isEmpty() && messages.last().role == ChatRole::assistant && !messages.last().text.isEmpty();
            if (!room.isBusy() || !stop || !stop->isVisible() || !partial || !window->isActiveWindow()) {
                window->activateWindow();
                return;
            }
            reported = true;
            const QPoint centre = stop->mapToGlobal(stop->rect().center());
            say(QStringLiteral("stop %1 %2").arg(centre.x()).arg(centre.y()));
            return;
        }
        if (room.isBusy() || room.state().hasProcess())
            return;
        poll.stop();
        // A round on screen first, so the test grabs what the transcript draws now.
        QTimer::singleShot(500, &app, [&app, &chat, window] {
            Bubbles *view = window->chatPane()->transcript();
            view->layoutAll();
            QStringList rows;
            for (int i = std::max(0, view->rowCount() - 3); i < view->rowCount(); ++i)
                rows.append(QStringLiteral("%1:%2").arg(int(view->rowKind(i))).arg(view->rowTexts(i).join(QLatin1Char('/'))));
            say(QStringLiteral("window ") + rectWords(QRect(window->mapToGlobal(QPoint(0, 0)), window->size())));
            say(QStringLiteral("rows ") + rows.join(QStringLiteral(" | ")));
            say(QStringLiteral("last ") + chat.state().teamChat().messages.last().text);
            QTimer::singleShot(1500, &app, [&app] { app.quit(); });
        });
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    if (args.at(1) == QLatin1String("select"))
        return showSelection(app, args);
    if (args.at(1) == QLatin1String("chip"))
        return showChipMenu(app, args);
    if (args.at(1) == QLatin1String("rows"))
        return showChatRows(app, args);
    if (args.at(1) == QLatin1String("browser"))
        return showBrowser(app, args);
    if (args.at(1) == QLatin1String("stopclick"))
        return stopByClick(app, args);
    const bool paste = args.at(1) == QLatin1String("paste");
    AgentChat chat(false, args.at(2), AgentChatServices{});
    chat.newTeamChat(TeamMember::defaultPair(), args.size() > 3 ? std::optional<QString>(args.at(3)) : std::nullopt);
    TeamWindowController controller(chat);
    controller.show(true);
    TeamWindow *window = controller.window();
    TeamComposer *composer = window->composer();

    if (paste) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(20, 120, 220));
        QGuiApplication::clipboard()->setImage(picture);
    } else {
        chat.setDraft(QStringLiteral("work for a while"));
        composer->send();
    }

    QTimer poll;
    bool ready = false;
    bool sawProcess = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        TeamRoom &room = chat.currentRoom();
        if (!ready) {
            if (!window->isActiveWindow()) {
                window->activateWindow();
                return;
            }
            composer->field()->setFocus();
            if (paste ? !composer->field()->hasFocus() : !room.isBusy())
                return;
            ready = true;
            say(paste ? QStringLiteral("ready") : QStringLiteral("busy"));
            sawProcess = room.state().hasProcess();
            return;
        }
        if (paste && !composer->attachments().isEmpty()) {
            say(QStringLiteral("attached ") + composer->attachments().first().toLocalFile());
            app.quit();
        }
        if (!paste && !room.isBusy() && !room.state().hasProcess()) {
            say(QStringLiteral("stopped ") + (sawProcess ? QStringLiteral("after work") : QStringLiteral("idle")));
            app.quit();
        }
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}
