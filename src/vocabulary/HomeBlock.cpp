/*
 * Reads a Home block's texts and feature from its table row, and keeps the person's list of blocks
 * in the settings suite as names, so the enum's numbers never reach the store.
 */
#include "vocabulary/HomeBlock.h"

#include "platform/Defaults.h"
#include "vocabulary/FeatureTable.h"

namespace {

const QString kHomeBlocksKey = QStringLiteral("homeBlocks");

} // namespace

QString HomeBlock::rawValue() const
{
    return QString::fromLatin1(FeatureTable::blockRow(*this).name);
}

QString HomeBlock::title() const
{
    return QString::fromUtf8(FeatureTable::blockRow(*this).block->title);
}

QString HomeBlock::symbol() const
{
    return QString::fromLatin1(FeatureTable::blockRow(*this).block->symbol);
}

Feature HomeBlock::feature() const
{
    const FeatureRow &row = FeatureTable::blockRow(*this);
    // The table's compile-time check guarantees borrows when the row has no feature.
    return row.feature ? row.feature->value : *row.block->borrows;
}

QList<HomeBlock> loadHomeBlocks()
{
    const auto names = Defaults::suite().stringList(kHomeBlocksKey);
    // Only a missing list gets the starting blocks.
    if (!names)
        return {HomeBlock::note, HomeBlock::todos, HomeBlock::routines};
    return HomeBlock::fromRawValues(*names);
}

void saveHomeBlocks(const QList<HomeBlock> &blocks)
{
    Defaults::suite().setStringList(kHomeBlocksKey, HomeBlock::rawValues(blocks));
}
