// The running app's side of a data folder, for tests that write it from several processes: it
// loads the stores as the app holds them and serves the intents through them, as the app does
// for the bus. app_side_tool <data folder>
// Then one line per change on standard input, "<store>\t<way>\t<title>": store is todo, note,
// routine, reminder, countdown, timer or tray (a title of a tray item is a file path); way is
// "intent" (the app's intent, which writes at once) or "panel" (the store's own operation, as
// the notch's pages call it, saved by the debounced save). Each line is answered on standard
// output: "ok", or "failed <why>".
#include "intents/IntentModel.h"
#include "intents/Intents.h"
#include "platform/Defaults.h"
#include "store/DataFiles.h"
#include "store/TimerStore.h"
#include "store/TrayStore.h"
#include "store/Workspace.h"
#include "store/WorkspaceData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

class ToolModel final : public IntentModel
{
public:
    explicit ToolModel(QString folder)
        : m_folder(std::move(folder))
        , m_timers(SaveContext::command(), m_folder)
        , m_tray(SaveContext::command(), m_folder)
    {
    }

    QString dataFolder() const override { return m_folder; }
    // Written at once on this thread, the lock waited for as bounded: many processes write here.
    SaveContext saving() const override { return SaveContext::command(); }
    Workspace currentWorkspace() const override { return ::currentWorkspace(SaveContext::command(), m_folder); }
    WorkspaceData *space(const Workspace &workspace) override
    {
        auto &slot = m_spaces[workspace.id];
        if (!slot)
            slot = WorkspaceData::open(SaveContext::command(), m_folder, workspace);
        return slot.get();
    }
    TimerStore &timers() override { return m_timers; }
    TrayStore &tray() { return m_tray; }
    void switchWorkspace(const Workspace &) override {}
    void startFocus() override {}
    void startBreak(std::optional<int>) override {}
    void openWindow(const QString &) override {}
    void showNotch(const std::optional<QString> &) override {}

    // Runs the event loop until no store of this model has a save pending.
    void settle()
    {
        const auto pending = [this] {
            WorkspaceData *data = space(currentWorkspace());
            return data->todos().hasPendingSave() || data->note().hasPendingSave()
                || data->routines().list().hasPendingSave() || data->reminders().list().hasPendingSave()
                || data->countdowns().list().hasPendingSave() || m_timers.list().hasPendingSave()
                || m_tray.hasPendingSave();
        };
        while (pending()) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

private:
    QString m_folder;
    std::map<QString, std::unique_ptr<WorkspaceData>> m_spaces;
    TimerStore m_timers;
    TrayStore m_tray;
};

QString intentChange(const QString &store, const QString &title, const QString &folder)
{
    QVariantMap parameters{{QStringLiteral("text"), title}};
    QString name;
    if (store == QLatin1String("todo")) {
        name = QStringLiteral("AddTodoIntent");
    } else if (store == QLatin1String("note")) {
        name = QStringLiteral("AddToNoteIntent");
    } else if (store == QLatin1String("routine")) {
        name = QStringLiteral("AddRoutineIntent");
        parameters.insert(QStringLiteral("week"), qint64(2));
    } else if (store == QLatin1String("reminder")) {
        name = QStringLiteral("AddReminderIntent");
        parameters.insert(QStringLiteral("date"), QStringLiteral("2030-01-01T09:00:00Z"));
    } else if (store == QLatin1String("timer")) {
        name = QStringLiteral("StartTimerIntent");
        parameters = {{QStringLiteral("length"), 1500.0}, {QStringLiteral("name"), title}};
    } else {
        return QStringLiteral("no intent adds to ") + store;
    }
    const IntentOutcome outcome = performIntent(name, parameters, folder);
    return outcome.kind == IntentOutcome::Kind::Done ? QString() : outcome.message;
}

QString panelChange(ToolModel &model, const QString &store, const QString &title)
{
    WorkspaceData *data = model.space(model.currentWorkspace());
    if (store == QLatin1String("todo"))
        data->todos().add(title);
    else if (store == QLatin1String("note"))
        data->note().append(title);
    else if (store == QLatin1String("routine"))
        data->routines().add(title, 2);
    else if (store == QLatin1String("reminder"))
        data->reminders().add(title, QDateTime::fromString(QStringLiteral("2030-01-01T09:00:00Z"), Qt::ISODate));
    else if (store == QLatin1String("countdown"))
        data->countdowns().add(title, QDateTime::fromString(QStringLiteral("2030-01-01T00:00:00"), Qt::ISODate));
    else if (store == QLatin1String("timer"))
        model.timers().start(title, 1500);
    else if (store == QLatin1String("tray"))
        model.tray().add({QUrl::fromLocalFile(title)}, false);
    else
        return QStringLiteral("no store called ") + store;
    model.settle();
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: app_side_tool <data folder>\n", stderr);
        return 2;
    }
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), arguments.at(1)});
    const QString dataFolder = DataDirectory::resolve();
    DataFolderLock::lockFolder(dataFolder);

    // Loaded before any change comes, as a running app has long loaded its stores.
    auto model = std::make_shared<ToolModel>(dataFolder);
    model->space(model->currentWorkspace());
    setRunningModel(model);
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList fields = QString::fromStdString(line).split(QLatin1Char('\t'));
        if (fields.size() != 3) {
            std::cout << "failed bad line" << std::endl;
            continue;
        }
        const QString failure = fields.at(1) == QLatin1String("intent") ? intentChange(fields.at(0), fields.at(2), dataFolder)
                                                                        : panelChange(*model, fields.at(0), fields.at(2));
        std::cout << (failure.isEmpty() ? std::string("ok") : "failed " + failure.toStdString()) << std::endl;
    }
    model->settle();
    return 0;
}
