// The Team window on a real X server, for the tests that press its keys through X. "paste": puts
// a picture on the clipboard, reports "ready" once the window has the keys, and reports the file
// the composer got. "stop": sends a message to a room of stand-in agents, reports "busy" while
// they work and "stopped" once the room is idle with no agent process left.
#include "assistant/AgentChat.h"
#include "team/TeamRoom.h"
#include "ui/assistant/Composer.h"
#include "ui/team/TeamComposer.h"
#include "ui/team/TeamWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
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
            sawProcess = room.hasProcess();
            return;
        }
        if (paste && !composer->attachments().isEmpty()) {
            say(QStringLiteral("attached ") + composer->attachments().first().toLocalFile());
            app.quit();
        }
        if (!paste && !room.isBusy() && !room.hasProcess()) {
            say(QStringLiteral("stopped ") + (sawProcess ? QStringLiteral("after work") : QStringLiteral("idle")));
            app.quit();
        }
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}
