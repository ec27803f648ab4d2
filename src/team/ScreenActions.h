#pragma once

#include "platform/ProgramLaunch.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenInput.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct DesktopEntry;

// A screen tool's answer: a text for the member and whether the call failed.
struct ScreenReply final
{
    QString text;
    bool failed = false;

    friend bool operator==(const ScreenReply &, const ScreenReply &) = default;
};

// What screen_key presses: a key code of `screenKeyCodes` and the modifier flags of KeySymbols.h.
struct KeyCombo final
{
    std::uint16_t key = 0;
    std::uint32_t flags = 0;

    friend bool operator==(const KeyCombo &, const KeyCombo &) = default;
};

// The size of a look's picture: at most 1568 pixels wide, and the pixels per screen point.
struct LookSize final
{
    int width = 0;
    int height = 0;
    double clickScale = 1.0;
};

// What screen_open is asked to open: a path (tilde expanded), an address, or an app by name,
// and the app to open it with.
struct OpenPlan final
{
    enum class Kind { path, address, app };
    Kind kind = Kind::address;
    QString target;
    std::optional<QString> with;

    friend bool operator==(const OpenPlan &, const OpenPlan &) = default;
};

struct OpenCommand final
{
    QString program;
    QStringList arguments;

    friend bool operator==(const OpenCommand &, const OpenCommand &) = default;
};

// The key names agents use, to the ANSI key positions they stand for.
const QHash<QString, std::uint16_t> &screenKeyCodes();
// Nothing when no piece names a key or the last piece that is no modifier is unknown.
std::optional<KeyCombo> parseKeyCombo(const QString &keys);
LookSize lookSize(const QSizeF &points, double scale);
// Nothing for an empty target.
std::optional<OpenPlan> openPlan(const QString &target, const std::optional<QString> &with, const QString &home);
// xdg-open for a path or an address; `gio launch` with the app's desktop entry when an app is
// named. Nothing, with the reason, when no installed app has that name.
std::optional<OpenCommand> openCommand(const OpenPlan &plan, const QList<DesktopEntry> &entries, QString *error);
// The user-perceived characters of a text, in order.
QStringList perceivedCharacters(const QString &text);

// The actions behind the screen tools and the state that ties a picture to later actions. Each
// runs on the main thread; typing and opening answer later, and never hold the event loop.
class ScreenActions final : public QObject
{
public:
    using Launch = std::function<void(const OpenCommand &, QObject *receiver, std::function<void(const LaunchResult &)>)>;

    struct Services
    {
        std::unique_ptr<ScreenInput> input;
        std::unique_ptr<ScreenCapture> capture;
        // Unset: ProgramLaunch with its time-out.
        Launch launch;
        // Unset: the installed desktop entries, read when an app is named.
        std::function<QList<DesktopEntry>()> desktopEntries;
    };

    // How long screen_open waits for the opener's exit status; one still running by then is
    // taken as the app itself, started and in front.
    static constexpr int openTimeoutMs = 5000;
    static constexpr int typingPauseMs = 4;

    explicit ScreenActions(Services services, QObject *parent = nullptr);
    ~ScreenActions() override;

    double clickScale() const { return m_clickScale; }
    std::optional<QString> latestLookPath() const { return m_latestLookPath; }
    // When the tools last pressed Escape themselves; nothing before they ever did.
    std::optional<QDateTime> lastOwnEscape() const { return m_lastOwnEscape; }
    ScreenInput &input() { return *m_services.input; }

    // A picture of the primary screen into `folder` as "look-{seconds}.png"; the 6 newest stay.
    ScreenReply look(const QString &folder);
    void open(const QString &target, const std::optional<QString> &with, std::function<void(const ScreenReply &)> done);
    // The point of the picture's pixels given as the arguments `xKey` and `yKey`.
    std::optional<QPointF> point(const QString &xKey, const QString &yKey, const QJsonObject &arguments) const;
    void click(const QString &button, const QPointF &point);
    // False (nothing posted) for a combination parseKeyCombo refuses.
    bool pressKeys(const QString &keys);
    void scroll(const QPointF &point, double dy);
    // Types one character every few milliseconds on the clock; `done` gets how many were typed,
    // all of them or those before stopTyping.
    void type(const QString &text, std::function<void(qsizetype typed)> done);
    void stopTyping();
    bool isTyping() const { return m_typing != nullptr; }

private:
    struct Typing;
    void typeNext();
    void finishTyping();

    Services m_services;
    double m_clickScale = 1.0;
    std::optional<QString> m_latestLookPath;
    std::optional<QDateTime> m_lastOwnEscape;
    std::unique_ptr<Typing> m_typing;
};
