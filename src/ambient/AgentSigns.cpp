/*
 * Works out what a small agent chip shows for a given AgentActivity: whether it appears, which
 * agents it stands for, its text and its tooltip. shows is the widest test; when it holds,
 * showsVerb tells whether a changing verb fits, and statusText words the remaining cases, where an
 * agent waits or has finished. A waiting Claude goes before work in progress, and work goes before
 * a finished request. Nothing is remembered between calls; even the verb follows from the time
 * passed in.
 */
#include "ambient/AgentSigns.h"

#include <QTimeZone>

#include <cmath>

// A finished Claude counts only while Codex isn't working, so a running agent isn't shown beside
// one that is done. Two working agents are both shown.
bool AgentActivity::showsClaude() const
{
    if (claudeWorking || claudeNeedsYou())
        return true;
    return !codexWorking && finished == Kind::claude;
}

// Working Codex shows even while Claude waits for the person, but a finished ChatGPT gives way to
// a Claude that is working or waiting.
bool AgentActivity::showsChatGPT() const
{
    if (codexWorking)
        return true;
    return !claudeWorking && !claudeNeedsYou() && finished == Kind::chatGPT;
}

namespace AgentChip {

// Built once and returned by reference. verb divides by its size, so the table must not be empty,
// and adding or moving a word changes which one a given moment shows.
const QStringList &verbs()
{
    static const QStringList table{
    "Accomplishing", "Actioning", "Actualizing", "Architecting", "Baking", "Beaming", "Befuddling",
    "Billowing", "Blanching", "Bloviating", "Boogieing", "Boondoggling", "Booping",
    "Bootstrapping", "Brewing", "Bunning", "Burrowing", "Calculating", "Canoodling",
    "Caramelizing", "Cascading", "Catapulting", "Cerebrating", "Channeling", "Choreographing",
    "Churning", "Clauding", "Coalescing", "Cogitating", "Combobulating", "Composing", "Computing",
    "Concocting", "Considering", "Contemplating", "Cooking", "Crafting", "Creating", "Crunching",
    "Crystallizing", "Cultivating", "Deciphering", "Deliberating", "Determining", "Dilly-dallying",
    "Discombobulating", "Doodling", "Drizzling", "Ebbing", "Effecting", "Elucidating",
    "Embellishing", "Enchanting", "Envisioning", "Fermenting", "Fiddle-faddling", "Finagling",
    "Flibbertigibbeting", "Flowing", "Flummoxing", "Fluttering", "Forging", "Forming",
    "Frolicking", "Frosting", "Gallivanting", "Galloping", "Garnishing", "Generating",
    "Gesticulating", "Germinating", "Gitifying", "Grooving", "Gusting", "Harmonizing", "Hashing",
    "Hatching", "Herding", "Honking", "Hullaballooing", "Hyperspacing", "Ideating", "Imagining",
    "Improvising", "Incubating", "Inferring", "Infusing", "Ionizing", "Jitterbugging",
    "Julienning", "Kerfuffling", "Kneading", "Leavening", "Levitating", "Lollygagging",
    "Manifesting", "Marinating", "Meandering", "Metamorphosing", "Misting", "Moonwalking",
    "Moseying", "Mulling", "Mustering", "Musing", "Nebulizing", "Nesting", "Newspapering",
    "Noodling", "Nucleating", "Onioning", "Orbiting", "Orchestrating", "Osmosing", "Perambulating",
    "Percolating", "Perusing", "Philosophizing", "Photosynthesizing", "Polishing", "Pollinating",
    "Pondering", "Pontificating", "Pouncing", "Precipitating", "Prestidigitating", "Processing",
    "Proofing", "Propagating", "Puttering", "Puzzling", "Quantumizing", "Razzle-dazzling",
    "Razzmatazzing", "Recombobulating", "Reticulating", "Roosting", "Ruminating", "Scampering",
    "Schlepping", "Scurrying", "Seasoning", "Shenaniganing", "Shimmying", "Simmering",
    "Skedaddling", "Sketching", "Slithering", "Smooshing", "Sock-hopping", "Spelunking",
    "Spinning", "Sprouting", "Stewing", "Sublimating", "Swirling", "Swooping", "Symbioting",
    "Synthesizing", "Tempering", "Thinking", "Thundering", "Tinkering", "Tomfoolering",
    "Topsy-turvying", "Transfiguring", "Transmogrifying", "Transmuting", "Twisting", "Undulating",
    "Unfurling", "Unraveling", "Vibing", "Waddling", "Wandering", "Warping", "Whatchamacalliting",
    "Whirlpooling", "Whirring", "Whisking", "Wibbling", "Wrangling", "Zesting", "Zigzagging"};
    return table;
}

// The same date and seed give the same word, so repeated calls within one step don't make the text
// flicker, and different seeds can show different words at the same time.
QString verb(const QDateTime &date, int seed)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double seconds = reference.msecsTo(date) / 1000.0;
    // A step lasts four seconds: 10 seconds after the reference gives 2.5, so step 2. floor keeps
    // steps even before the reference too, where a plain cast would round -0.25 up to 0 and make
    // the step around zero twice as long.
    const qint64 n = static_cast<qint64>(std::floor(seconds * 0.25));
    const qint64 count = verbs().size();
    // 7919 is prime, so with a shorter table the steps reach every word before one repeats. In C++
    // the remainder of a negative number is negative, hence the second round: with a count of 10,
    // -23 gives -3, then 7, a valid index.
    const qint64 i = ((n * 7919 + seed) % count + count) % count;
    return verbs().at(i) + QChar(0x2026);
}

// Meant for when showsVerb is false. Waiting is tested first, so a request for the person isn't
// hidden by a finished one, and the last line also catches an activity with nothing to report.
QString statusText(const AgentActivity &activity)
{
    if (activity.claudeWaiting == AgentActivity::Waiting::approval)
        return QStringLiteral("Claude needs approval");
    if (activity.claudeWaiting == AgentActivity::Waiting::question)
        return QStringLiteral("Claude has a question");
    if (activity.finished == AgentActivity::Kind::chatGPT)
        return QStringLiteral("ChatGPT is done");
    return QStringLiteral("Claude is done");
}

// One line for each Claude project, with "working" in place of an empty name, then one for
// ChatGPT. Waiting and finished states add nothing, so the result can be empty while the chip
// shows.
QString tooltip(const AgentActivity &activity)
{
    QStringList lines;
    for (const QString &project : activity.workingClaudeProjects)
        lines.append(QStringLiteral("Claude \u00B7 ") + (project.isEmpty() ? QStringLiteral("working") : project));
    if (activity.codexWorking)
        lines.append(QStringLiteral("ChatGPT \u00B7 working"));
    return lines.join(QLatin1Char('\n'));
}

bool shows(const AgentActivity &activity)
{
    return activity.claudeWorking || activity.codexWorking || activity.claudeNeedsYou() || activity.finished;
}

// A waiting Claude stops the verb even while Codex works, which leaves the chip free for the text
// that asks for the person.
bool showsVerb(const AgentActivity &activity)
{
    return (activity.claudeWorking || activity.codexWorking) && !activity.claudeNeedsYou();
}

} // namespace AgentChip
