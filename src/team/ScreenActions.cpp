/*
 * Carries out what the screen tools ask for: taking a scaled picture, moving and clicking the
 * pointer, pressing keys, typing, scrolling and opening things. The free functions turn an agent's
 * words into plain data (a key combination, a picture size, a plan, a command line) without
 * touching the screen, and the class acts on the result through its services. A look stores the
 * scale that later points are divided by, so coordinates belong to the latest picture. Typing runs
 * as a chain of timed steps, and its state exists just as long as the typing does.
 */
#include "team/ScreenActions.h"

#include "platform/AppIdentity.h"
#include "platform/Clock.h"
#include "platform/DesktopEntries.h"
#include "platform/KeySymbols.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kLookWidthLimit = 1568;
constexpr int kLooksKept = 6;
constexpr int kPngQuality = 80;

const QString kCaptureMissing = QStringLiteral(
    "Ombrel needs an X11 session to see the screen. Tell the person: log in to an X11 (Xorg) session, then reopen Ombrel.");

// Strips these four characters only; other spaces, such as a no-break space, stay part of the
// text.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

const QHash<QString, std::uint16_t> &screenKeyCodes()
{
    static const QHash<QString, std::uint16_t> table = [] {
        QHash<QString, std::uint16_t> t;
        // Several names may share a code, as "return" and "enter" do. There is no entry for "+",
        // because parseKeyCombo splits on it.
        const std::pair<const char *, std::uint16_t> keys[] = {
            {"a", 0}, {"s", 1}, {"d", 2}, {"f", 3}, {"h", 4}, {"g", 5}, {"z", 6}, {"x", 7}, {"c", 8}, {"v", 9},
            {"b", 11}, {"q", 12}, {"w", 13}, {"e", 14}, {"r", 15}, {"y", 16}, {"t", 17}, {"1", 18}, {"2", 19},
            {"3", 20}, {"4", 21}, {"6", 22}, {"5", 23}, {"=", 24}, {"9", 25}, {"7", 26}, {"-", 27}, {"8", 28},
            {"0", 29}, {"]", 30}, {"o", 31}, {"u", 32}, {"[", 33}, {"i", 34}, {"p", 35}, {"l", 37}, {"j", 38},
            {"'", 39}, {"k", 40}, {";", 41}, {"\\", 42}, {",", 43}, {"/", 44}, {"n", 45}, {"m", 46}, {".", 47},
            {"`", 50},
            {"return", 36}, {"enter", 36}, {"tab", 48}, {"space", 49}, {"delete", 51}, {"backspace", 51},
            {"esc", 53}, {"escape", 53}, {"forwarddelete", 117}, {"home", 115}, {"end", 119}, {"pageup", 116},
            {"pagedown", 121}, {"left", 123}, {"right", 124}, {"down", 125}, {"up", 126},
            {"f1", 122}, {"f2", 120}, {"f3", 99}, {"f4", 118}, {"f5", 96}, {"f6", 97}, {"f7", 98}, {"f8", 100},
            {"f9", 101}, {"f10", 109}, {"f11", 103}, {"f12", 111},
        };
        for (const auto &[name, code] : keys)
            t.insert(QString::fromLatin1(name), code);
        return t;
    }();
    return table;
}

// Modifiers add up in any order, while each other piece overwrites the key. "ctrl+shift+s" gives
// code 1 with two flags, "a+b" gives the code of "b", "s+foo" ends on an unknown piece and is
// refused, and "ctrl" alone has no key and is refused too.
std::optional<KeyCombo> parseKeyCombo(const QString &keys)
{
    int key = -1;
    std::uint32_t flags = 0;
    bool anyPiece = false;
    for (const QString &raw : keys.toLower().split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        // Blanks around a piece are dropped, so "ctrl + s" reads like "ctrl+s".
        QString piece = raw;
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece.remove(0, 1);
        while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
            piece.chop(1);
        anyPiece = true;
        if (piece == u"cmd" || piece == u"command" || piece == u"meta" || piece == u"win" || piece == u"super")
            flags |= KeySymbols::commandFlag;
        else if (piece == u"ctrl" || piece == u"control")
            flags |= KeySymbols::controlFlag;
        else if (piece == u"alt" || piece == u"option" || piece == u"opt")
            flags |= KeySymbols::optionFlag;
        else if (piece == u"shift")
            flags |= KeySymbols::shiftFlag;
        else if (const auto it = screenKeyCodes().constFind(piece); it != screenKeyCodes().constEnd())
            key = *it;
        else
            key = -1;
    }
    if (!anyPiece || key < 0)
        return std::nullopt;
    return KeyCombo{static_cast<std::uint16_t>(key), flags};
}

// A screen of 1920×1080 points at scale 1 is cut from 1920 to 1568 pixels, which gives a
// clickScale of about 0.817 and a height of 882. At 1280×800 nothing is cut and clickScale is 1.
// The width in points must not be zero, since it is the divisor; look turns empty sizes away
// first.
LookSize lookSize(const QSizeF &points, double scale)
{
    LookSize size;
    const double width = std::min(points.width() * scale, kLookWidthLimit);
    size.clickScale = width / points.width();
    size.width = static_cast<int>(width);
    size.height = static_cast<int>(std::round(points.height() * size.clickScale));
    return size;
}

std::optional<OpenPlan> openPlan(const QString &target, const std::optional<QString> &with, const QString &home)
{
    const QString trimmed = trimmedBlanks(target);
    if (trimmed.isEmpty())
        return std::nullopt;
    OpenPlan plan;
    if (with && !with->isEmpty())
        plan.with = with;
    if (trimmed.startsWith(u'/') || trimmed.startsWith(u'~')) {
        plan.kind = OpenPlan::Kind::path;
        plan.target = trimmed.startsWith(u'~') ? home + trimmed.mid(1) : trimmed;
    } else if (trimmed.contains(QStringLiteral("://"))) {
        plan.target = trimmed;
    } else if (trimmed.contains(u'.') && !trimmed.contains(u' ')) {
        plan.target = QStringLiteral("https://") + trimmed;
    } else {
        plan.kind = OpenPlan::Kind::app;
        plan.target = trimmed;
        // The target is itself the app here, so there is nothing to open it with.
        plan.with.reset();
    }
    return plan;
}

namespace {

// The installed entry of an app named the way an agent names it: through the table of
// well-known names, then by its Name=, then by its desktop-file id.
std::optional<DesktopEntry> appEntry(const QString &name, const QList<DesktopEntry> &entries)
{
    // The ids are tried in the table's order, so an earlier id wins even when a later one comes
    // first among the installed entries.
    for (const QString &id : AppIdentity::desktopIdsForAppName(name)) {
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const DesktopEntry &e) { return e.id == id; });
        if (it != entries.end())
            return *it;
    }
    for (const DesktopEntry &e : entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    for (const DesktopEntry &e : entries) {
        if (e.id.compare(name, Qt::CaseInsensitive) == 0 || e.id.compare(name + QStringLiteral(".desktop"), Qt::CaseInsensitive) == 0)
            return e;
    }
    return std::nullopt;
}

} // namespace

std::optional<OpenCommand> openCommand(const OpenPlan &plan, const QList<DesktopEntry> &entries, QString *error)
{
    // The app to start is the target itself or the one given in `with`; without either, the
    // desktop's default opener takes the target.
    const std::optional<QString> app = plan.kind == OpenPlan::Kind::app ? std::optional(plan.target) : plan.with;
    if (!app)
        return OpenCommand{QStringLiteral("xdg-open"), {plan.target}};
    const auto entry = appEntry(*app, entries);
    // `gio launch` is given the path of the desktop file, so an entry without one is of no use and
    // counts as not installed.
    if (!entry || entry->path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No app named “") + *app + QStringLiteral("” is installed.");
        return std::nullopt;
    }
    OpenCommand command{QStringLiteral("gio"), {QStringLiteral("launch"), entry->path}};
    // Only a path or an address follows as an argument; for an app the target is already the entry
    // being launched.
    if (plan.kind != OpenPlan::Kind::app)
        command.arguments.append(plan.target);
    return command;
}

// Cuts at grapheme boundaries, so a letter with a combining accent or an emoji made of several
// code points stays one item. Typing and the approval text both count in these units.
QStringList perceivedCharacters(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

// --- The actions --------------------------------------------------------------------------------

struct ScreenActions::Typing
{
    QStringList characters;
    // How many characters have been sent, which is also the index of the next one.
    qsizetype typed = 0;
    std::function<void(qsizetype)> done;
    // The pending step; finishTyping cancels it so that no further character follows.
    ScheduledWork next;
};

ScreenActions::ScreenActions(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.launch) {
        m_services.launch = [](const OpenCommand &command, QObject *receiver, std::function<void(const LaunchResult &)> done) {
            ProgramLaunch::start(command.program, command.arguments, openTimeoutMs, receiver, std::move(done));
        };
    }
    if (!m_services.desktopEntries)
        m_services.desktopEntries = readDesktopEntries;
}

// Defined here because destroying the unique_ptr needs the complete Typing type, which the header
// only declares. It does not call a pending `done`; the owner must call stopTyping first if that
// answer matters.
ScreenActions::~ScreenActions() = default;

ScreenReply ScreenActions::look(const QString &folder)
{
    if (!m_services.capture || !m_services.capture->canCapture())
        return {kCaptureMissing, true};
    QDir().mkpath(folder);
    const auto picture = m_services.capture->capture();
    // A failed grab gives a null picture: nothing older may stand in for it.
    if (!picture || picture->image.isNull() || picture->points.isEmpty())
        return {QStringLiteral("Couldn't take the picture."), true};
    const LookSize size = lookSize(picture->points, picture->scale);
    // From here on, point() reads coordinates in the pixels of this picture.
    m_clickScale = size.clickScale;
    // The aspect ratio is ignored so that the image has exactly the size named in the reply;
    // height and width were already derived from the same scale.
    const QImage scaled = picture->image.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString path = QDir(folder).absoluteFilePath(
        QStringLiteral("look-%1.png").arg(Clock::instance().now().toSecsSinceEpoch()));
    QImageWriter writer(path, "png");
    // zlib's fastest level: a busy screen encodes in a third of the default's time, for files
    // about a seventh larger.
    writer.setQuality(kPngQuality);
    if (scaled.isNull() || !writer.write(scaled))
        return {QStringLiteral("Couldn't save the picture."), true};
    m_latestLookPath = path;
    QStringList looks = QDir(folder).entryList({QStringLiteral("look-*")}, QDir::Files, QDir::Name);
    // The names differ only in their seconds, which have the same number of digits, so sorting by
    // name sorts by age. With 8 pictures the loop removes the two at the front and keeps 6.
    std::sort(looks.begin(), looks.end());
    for (qsizetype i = 0; i + kLooksKept < looks.size(); ++i)
        QFile::remove(QDir(folder).absoluteFilePath(looks.at(i)));
    return {QStringLiteral("The screen, %1×%2 px: %3 (the picture is attached). Clicks use these pixels.")
                .arg(size.width)
                .arg(size.height)
                .arg(path),
            false};
}

// `done` is called before this returns when the request cannot be turned into a command, and from
// the launcher's callback otherwise.
void ScreenActions::open(const QString &target, const std::optional<QString> &with, std::function<void(const ScreenReply &)> done)
{
    const auto plan = openPlan(target, with, QDir::homePath());
    if (!plan) {
        done({QStringLiteral("Say what to open."), true});
        return;
    }
    QString error;
    // Reading the installed entries is left out when no app is named, as for a plain address.
    const bool needsEntries = plan->kind == OpenPlan::Kind::app || plan->with;
    const auto command = openCommand(*plan, needsEntries ? m_services.desktopEntries() : QList<DesktopEntry>{}, &error);
    if (!command) {
        done({QStringLiteral("Couldn't open it: ") + error, true});
        return;
    }
    m_services.launch(*command, this, [done](const LaunchResult &result) {
        // A program that still runs when the wait is over counts as opened, whatever its status
        // field holds. One that ended counts as opened only with status 0; otherwise its error
        // output, if any, becomes the reason.
        if (!result.started) {
            done({QStringLiteral("Couldn't open it."), true});
        } else if (!result.stillRunning && result.status != 0) {
            const QString message = trimmedBlanks(result.errorOutput);
            done({message.isEmpty() ? QStringLiteral("Couldn't open it.") : QStringLiteral("Couldn't open it: ") + message, true});
        } else {
            done({QStringLiteral("Opened. Look at the screen before acting."), false});
        }
    });
}

// Turns picture pixels into screen points: at a clickScale of 0.5, x = 300 becomes 600. Before the
// first look the scale is 1. A coordinate that is missing or is no JSON number, such as "12" in
// quotes, gives nothing.
std::optional<QPointF> ScreenActions::point(const QString &xKey, const QString &yKey, const QJsonObject &arguments) const
{
    const QJsonValue x = arguments.value(xKey);
    const QJsonValue y = arguments.value(yKey);
    if (!x.isDouble() || !y.isDouble())
        return std::nullopt;
    return QPointF(x.toDouble() / m_clickScale, y.toDouble() / m_clickScale);
}

// The pointer moves first so that the press lands on the point. An unknown button name means a
// single left click, and "double" is two press and release pairs with no pause between them.
void ScreenActions::click(const QString &button, const QPointF &point)
{
    const auto which = button == u"right" ? ScreenInput::Button::right : ScreenInput::Button::left;
    ScreenInput &in = input();
    in.moveTo(point);
    const int clicks = button == u"double" ? 2 : 1;
    for (int i = 0; i < clicks; ++i) {
        in.button(which, true);
        in.button(which, false);
    }
}

bool ScreenActions::pressKeys(const QString &keys)
{
    const auto combo = parseKeyCombo(keys);
    if (!combo)
        return false;
    // Both refusals come before any key goes down, so a failed call leaves no modifier held.
    const auto keysym = KeySymbols::keysym(combo->key);
    if (!keysym)
        return false;
    // Noted before the press, so that whoever watches for Escape can already tell it from one the
    // person pressed.
    if (*keysym == KeySymbols::escape)
        m_lastOwnEscape = Clock::instance().now();
    ScreenInput &in = input();
    // Modifiers go down first and come up last, in reverse order: control down, shift down, S
    // down, S up, shift up, control up.
    const QList<std::uint32_t> held = KeySymbols::modifiers(combo->flags);
    for (const std::uint32_t modifier : held)
        in.key(modifier, true);
    in.key(*keysym, true);
    in.key(*keysym, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        in.key(*it, false);
    return true;
}

void ScreenActions::scroll(const QPointF &point, double dy)
{
    input().warpTo(point);
    // Fractions are cut towards zero, so 2.9 scrolls 2 and -2.9 scrolls -2. Infinity and NaN
    // become 0, which also keeps NaN out of the clamp and the cast below.
    const double lines = std::isfinite(dy) ? std::trunc(dy) : 0.0;
    // Beyond 32 bits the wheel turns as far as it can.
    const double limit = std::numeric_limits<int>::max();
    input().scroll(static_cast<int>(std::clamp(lines, -limit, limit)));
}

void ScreenActions::type(const QString &text, std::function<void(qsizetype typed)> done)
{
    // A typing still under way ends first and its `done` gets the count so far, so two texts never
    // mix. The first character of the new text goes out before this returns.
    stopTyping();
    m_typing = std::make_unique<Typing>();
    m_typing->characters = perceivedCharacters(text);
    m_typing->done = std::move(done);
    typeNext();
}

void ScreenActions::typeNext()
{
    if (!m_typing)
        return;
    // Checked before a character is sent, so an empty text finishes at once with 0. After the last
    // character one more pause passes before `done` is called.
    if (m_typing->typed >= m_typing->characters.size()) {
        finishTyping();
        return;
    }
    input().typeCharacter(m_typing->characters.at(m_typing->typed));
    ++m_typing->typed;
    // The step may come due after this object is gone, and the guarded pointer then turns it into
    // nothing.
    QPointer<ScreenActions> self(this);
    m_typing->next.start(typingPauseMs, [self] {
        if (self)
            self->typeNext();
    });
}

void ScreenActions::stopTyping()
{
    if (m_typing)
        finishTyping();
}

void ScreenActions::finishTyping()
{
    // The state leaves the member before `done` runs. isTyping is then already false, and a
    // callback that starts a new typing does not have its state overwritten here.
    std::unique_ptr<Typing> ended = std::move(m_typing);
    ended->next.cancel();
    if (ended->done)
        ended->done(ended->typed);
}
