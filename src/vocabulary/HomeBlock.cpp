#include "vocabulary/HomeBlock.h"

#include "platform/Defaults.h"

namespace {

struct BlockInfo
{
    const char *raw;
    const char *title;
    const char *symbol;
    Feature::Value feature;
};

// Indexed by HomeBlock::Value.
const BlockInfo kBlocks[HomeBlock::count] = {
    {"today", "Today", "sun.max", Feature::todos},
    {"note", "Quick Note", "note.text", Feature::note},
    {"todos", "This Week", "checklist", Feature::todos},
    {"routines", "Routines", "rectangle.split.3x1", Feature::routines},
    {"reminders", "Reminders", "bell", Feature::reminders},
    {"timers", "Timers", "timer", Feature::reminders},
    {"meetings", "Meetings", "calendar", Feature::meetings},
    {"media", "Now Playing", "play.circle", Feature::media},
    {"mirror", "Mirror", "person.crop.square", Feature::mirror},
    {"shortcuts", "Shortcuts", "square.stack.3d.up", Feature::shortcuts},
    {"clipboard", "Clipboard", "doc.on.clipboard", Feature::clipboard},
    {"currency", "Currency", "dollarsign.circle", Feature::currency},
    {"calculator", "Calculator", "plus.forwardslash.minus", Feature::calculator},
    {"translate", "Translate", "translate", Feature::translate},
    {"textGrab", "Text Grab", "text.viewfinder", Feature::textGrab},
    {"toggles", "Toggles", "togglepower", Feature::toggles},
    {"breaks", "Mind Break", "water.waves", Feature::breaks},
    {"pet", "Pet", "pawprint.fill", Feature::pet},
    {"tray", "Tray", "tray.full", Feature::tray},
    {"downloads", "Downloads", "arrow.down.circle", Feature::downloads},
    {"agents", "Agents", "bubble.left.and.bubble.right", Feature::agents},
};

const BlockInfo &info(HomeBlock block)
{
    return kBlocks[static_cast<int>(HomeBlock::Value(block))];
}

const QString kHomeBlocksKey = QStringLiteral("homeBlocks");

} // namespace

QString HomeBlock::rawValue() const
{
    return QString::fromLatin1(info(*this).raw);
}

QString HomeBlock::title() const
{
    return QString::fromUtf8(info(*this).title);
}

QString HomeBlock::symbol() const
{
    return QString::fromLatin1(info(*this).symbol);
}

Feature HomeBlock::feature() const
{
    return info(*this).feature;
}

QList<HomeBlock> loadHomeBlocks()
{
    const auto names = Defaults::suite().stringList(kHomeBlocksKey);
    if (!names)
        return {HomeBlock::note, HomeBlock::todos, HomeBlock::routines};
    return HomeBlock::fromRawValues(*names);
}

void saveHomeBlocks(const QList<HomeBlock> &blocks)
{
    Defaults::suite().setStringList(kHomeBlocksKey, HomeBlock::rawValues(blocks));
}
