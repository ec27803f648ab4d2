/*
 * Describes the screen tools to agents, words the question put to the person before a call, and
 * runs the calls through ScreenActions. Looking and opening go straight to the actions; the tools
 * that use the mouse or keyboard first begin a period of screen use. During that period an Escape
 * watch exists, and the watch itself is the mark that the period is on. Later calls renew the
 * period with the newest stop callback. It ends through the timer, through the person's Escape or
 * with this object.
 */
#include "team/ScreenTools.h"

#include "platform/EscapeWatch.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>
#include <limits>

namespace {

const QString kNoSuchTool = QStringLiteral("No such tool.");
const QString kInputMissing = QStringLiteral(
    "Ombrel needs an X11 session with the XTEST extension to use the mouse and keyboard. Tell the person: log in to "
    "an X11 (Xorg) session, then reopen Ombrel.");

// Builds one tool entry, with its arguments described as a JSON Schema object. A name in
// `required` must also be a key of `properties` for the two to agree.
QJsonObject tool(const char *name, const QString &description, const QJsonObject &properties, const QStringList &required)
{
    return QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("inputSchema"),
                        QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                    {QStringLiteral("properties"), properties},
                                    {QStringLiteral("required"), QJsonArray::fromStringList(required)}}}};
}

QJsonObject number()
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("number")}};
}

QJsonObject text()
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}};
}

// A value of another type counts as missing, so each caller picks its own fallback for both cases.
std::optional<QString> textArgument(const QJsonObject &arguments, const char *key)
{
    const QJsonValue value = arguments.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

qint64 cutToInt64(double value)
{
    // This is 2 to the power 63, one more than the largest qint64, which a double cannot hold
    // exactly. Values from there on are caught before the cast, whose result would be undefined;
    // 12.9 becomes 12 and -12.9 becomes -12.
    constexpr double high = 9.2233720368547748e18;
    if (!std::isfinite(value))
        return 0;
    if (value >= high)
        return std::numeric_limits<qint64>::max();
    if (value <= -high)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

const QJsonArray &screenToolList()
{
    static const QJsonArray list{
        tool("screen_look",
             QStringLiteral("A picture of the person's main screen (scaled; its pixels are what screen_click uses) — look "
                            "before every action."),
             {}, {}),
        tool("screen_click", QStringLiteral("Click on the person's screen at x, y in screen_look's pixels."),
             {{QStringLiteral("x"), number()},
              {QStringLiteral("y"), number()},
              {QStringLiteral("button"),
               QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                           {QStringLiteral("enum"), QJsonArray{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("double")}},
                           {QStringLiteral("description"), QStringLiteral("left (default), right or double")}}}},
             {QStringLiteral("x"), QStringLiteral("y")}),
        tool("screen_type",
             QStringLiteral("Type text where the keyboard focus is. Open a blank document first; typing over a selection "
                            "replaces it. Never type passwords."),
             {{QStringLiteral("text"), text()}}, {QStringLiteral("text")}),
        tool("screen_key",
             QStringLiteral("Press a key or shortcut: \"ctrl+s\", \"return\", \"esc\", \"alt+tab\", \"tab\", \"down\"."),
             {{QStringLiteral("keys"), text()}}, {QStringLiteral("keys")}),
        tool("screen_scroll", QStringLiteral("Scroll at x, y (screen_look's pixels); dy > 0 scrolls down."),
             {{QStringLiteral("x"), number()}, {QStringLiteral("y"), number()}, {QStringLiteral("dy"), number()}},
             {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("dy")}),
        tool("screen_open",
             QStringLiteral("Open a web address, a file or an app on the person's computer, optionally with an app "
                            "(\"Firefox\", \"Google Chrome\", \"Text Editor\")."),
             {{QStringLiteral("target"), text()}, {QStringLiteral("with"), text()}}, {QStringLiteral("target")}),
    };
    return list;
}

// Cuts off what stands before the last double underscore: "a__b__screen_look" gives "screen_look",
// and a bare "screen_look" stays. Only the "screen_" prefix is tested, so a made-up "screen_foo"
// passes and callers need a final case for it.
std::optional<QString> screenToolName(const QString &tool)
{
    const qsizetype cut = tool.lastIndexOf(QStringLiteral("__"));
    const QString name = cut < 0 ? tool : tool.mid(cut + 2);
    if (!name.startsWith(QStringLiteral("screen_")))
        return std::nullopt;
    return name;
}

// A missing coordinate shows as 0 in the approval text, although run refuses the same click for
// want of x and y.
qint64 intArgument(const QString &key, const QJsonObject &arguments)
{
    const QJsonValue value = arguments.value(key);
    return value.isDouble() ? cutToInt64(value.toDouble()) : 0;
}

// Never comes back empty: a name that is no screen tool, or an unknown one, gets the general
// wording. Wrong or missing arguments fall back to a neutral word, as with "Press a key on your
// computer".
QString screenApprovalText(const QString &tool, const QJsonObject &arguments)
{
    const auto name = screenToolName(tool);
    if (!name)
        return QStringLiteral("Use your screen");
    if (*name == u"screen_look")
        return QStringLiteral("Look at your screen");
    if (*name == u"screen_click")
        return QStringLiteral("Click on your screen · at %1, %2").arg(intArgument(QStringLiteral("x"), arguments)).arg(intArgument(QStringLiteral("y"), arguments));
    if (*name == u"screen_type") {
        // The first 60 characters are taken as the person sees them, so the cut cannot split an
        // accented letter or an emoji. Nothing in the question marks that more text follows.
        const QStringList characters = perceivedCharacters(textArgument(arguments, "text").value_or(QString()));
        return QStringLiteral("Type on your computer: “") + characters.mid(0, 60).join(QString()) + QStringLiteral("”");
    }
    if (*name == u"screen_key")
        return QStringLiteral("Press ") + textArgument(arguments, "keys").value_or(QStringLiteral("a key")) + QStringLiteral(" on your computer");
    if (*name == u"screen_scroll")
        return QStringLiteral("Scroll on your screen");
    if (*name == u"screen_open") {
        QString question = QStringLiteral("Open ") + textArgument(arguments, "target").value_or(QStringLiteral("something"));
        if (const auto with = textArgument(arguments, "with"))
            question += QStringLiteral(" in ") + *with;
        return question;
    }
    return QStringLiteral("Use your screen");
}

// --- Screen use ---------------------------------------------------------------------------------

ScreenTools::ScreenTools(Services services, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(services.actions), this)
    , m_makeEscapeWatch(std::move(services.makeEscapeWatch))
{
}

ScreenTools::~ScreenTools()
{
    // A typing still under way answers with what it typed; screen use ends with the tools.
    m_actions.stopTyping();
}

ScreenTools &ScreenTools::shared()
{
    // The application object owns the instance and deletes it. The guarded pointer is null after
    // that, so this static never hands out a deleted object.
    static QPointer<ScreenTools> tools;
    if (!tools) {
        Services services;
        services.actions.input = makeSystemScreenInput();
        services.actions.capture = makeSystemScreenCapture();
        services.makeEscapeWatch = makeSystemEscapeWatch;
        tools = new ScreenTools(std::move(services), QCoreApplication::instance());
    }
    return *tools;
}

// Calls `done` with the reply text and whether the call failed. Most tools answer before this
// returns; typing, and an opening that gets as far as the launcher, may answer later. `stop` is
// kept only by the tools that use the mouse or keyboard.
void ScreenTools::run(const QString &name, const QJsonObject &arguments, const QString &member, std::function<void()> stop,
                      const QString &folder, Done done)
{
    const auto tool = screenToolName(name);
    if (!tool) {
        done(kNoSuchTool, true);
        return;
    }
    if (*tool == u"screen_look") {
        const ScreenReply reply = m_actions.look(folder);
        done(reply.text, reply.failed);
        return;
    }
    if (*tool == u"screen_open") {
        m_actions.open(textArgument(arguments, "target").value_or(QString()), textArgument(arguments, "with"),
                       [done](const ScreenReply &reply) { done(reply.text, reply.failed); });
        return;
    }
    // Looking and opening have returned by now, so they work without input access and neither
    // start nor prolong screen use.
    if (!m_actions.input().isTrusted()) {
        done(kInputMissing, true);
        return;
    }
    // Screen use begins before the arguments are read, so a failed call still counts.
    beginScreenUse(member, std::move(stop));
    if (*tool == u"screen_click") {
        const auto point = m_actions.point(QStringLiteral("x"), QStringLiteral("y"), arguments);
        if (!point) {
            done(QStringLiteral("Give x and y."), true);
            return;
        }
        m_actions.click(textArgument(arguments, "button").value_or(QStringLiteral("left")), *point);
        // The point is in screen points; multiplying by the scale brings the reply back to the
        // picture's pixels, the unit the member gave.
        const double scale = m_actions.clickScale();
        done(QStringLiteral("Clicked at %1, %2. Look again to see what changed.")
                 .arg(cutToInt64(point->x() * scale))
                 .arg(cutToInt64(point->y() * scale)),
             false);
    } else if (*tool == u"screen_type") {
        // The answer comes when typing ends, also when Escape or a newer text cut it short, so the
        // count may be lower than the text's length. It is not reported as a failure then.
        m_actions.type(textArgument(arguments, "text").value_or(QString()), [done](qsizetype typed) {
            done(QStringLiteral("Typed %1 characters.").arg(typed), false);
        });
    } else if (*tool == u"screen_key") {
        const QString keys = textArgument(arguments, "keys").value_or(QString());
        if (!m_actions.pressKeys(keys))
            done(QStringLiteral("Unknown key. Use names like ctrl+s, return, esc, tab, up, down, f5."), true);
        else
            done(QStringLiteral("Pressed ") + keys + QLatin1Char('.'), false);
    } else if (*tool == u"screen_scroll") {
        const auto point = m_actions.point(QStringLiteral("x"), QStringLiteral("y"), arguments);
        if (!point) {
            done(QStringLiteral("Give x and y."), true);
            return;
        }
        const QJsonValue dy = arguments.value(QStringLiteral("dy"));
        // Without a usable dy the wheel turns 3 lines down, though the schema lists dy as
        // required.
        m_actions.scroll(*point, dy.isDouble() ? dy.toDouble() : 3.0);
        done(QStringLiteral("Scrolled."), false);
    } else {
        done(kNoSuchTool, true);
    }
}

// Starts a period of screen use or renews the one that is on.
void ScreenTools::beginScreenUse(const QString &member, std::function<void()> stop)
{
    // Must come before the watch is made, since a missing watch is what marks the first call. The
    // person thus gets one note per period and not one per click.
    if (!m_escapeWatch && screenUseNote)
        screenUseNote(member + QStringLiteral(" is using your mouse and keyboard · Esc stops it"));
    // The newest caller's callback replaces the earlier one, so Escape stops the member who acted
    // last.
    m_screenUseStop = std::move(stop);
    if (!m_escapeWatch) {
        // A maker that is unset or returns null gives way to the system's watch.
        m_escapeWatch = m_makeEscapeWatch ? m_makeEscapeWatch() : nullptr;
        if (!m_escapeWatch)
            m_escapeWatch = makeSystemEscapeWatch();
        connect(m_escapeWatch.get(), &EscapeWatch::escapePressed, this, &ScreenTools::escapePressed);
    }
    // The timer's callback may outlive this object, hence the guarded pointer.
    QPointer<ScreenTools> self(this);
    m_screenUseTimer.start(useSeconds * 1000, [self] {
        if (self)
            self->expireScreenUse();
    });
}

void ScreenTools::expireScreenUse()
{
    // Typing that outlasts the timer keeps Escape working until it is done.
    if (m_actions.isTyping()) {
        // Waits another full period and then asks again, as often as the typing requires.
        QPointer<ScreenTools> self(this);
        m_screenUseTimer.start(useSeconds * 1000, [self] {
            if (self)
                self->expireScreenUse();
        });
        return;
    }
    endScreenUse();
}

// Tells the person's Escape from one sent by pressKeys, which the watch may report too. If the
// tools pressed it at 0 ms, a report at 20 ms or at 500 ms is ignored, and one at 800 ms stops the
// screen use.
void ScreenTools::escapePressed()
{
    if (!m_escapeWatch)
        return;
    const auto own = m_actions.lastOwnEscape();
    if (own && own->msecsTo(Clock::instance().now()) <= 500)
        return;
    // Put off to the event loop because stopping destroys the watch, and the watch is still
    // emitting this signal.
    QPointer<ScreenTools> self(this);
    Clock::instance().schedule(0, [self] {
        if (self)
            self->stopScreenUse();
    });
}

// Does nothing once the period is over, so a second Escape queued behind the first does not call
// the callback again.
void ScreenTools::stopScreenUse()
{
    if (!m_escapeWatch)
        return;
    // A copy, because the callback may lead back to endScreenUse, which clears the member while
    // the function would still be running.
    const std::function<void()> stop = m_screenUseStop;
    // Typing ends before the callback runs, so no further character goes out and the typing call
    // has its answer by the time the member is stopped.
    m_actions.stopTyping();
    if (stop)
        stop();
    endScreenUse();
}

// Dropping the watch also marks the period as over, so the next mouse or keyboard call shows the
// note again. Clearing the callback lets go of what it captured. Typing is not touched here, so
// callers must have dealt with it.
void ScreenTools::endScreenUse()
{
    m_screenUseTimer.cancel();
    m_escapeWatch.reset();
    m_screenUseStop = nullptr;
}
