#include "ui/controls/CardHeader.h"

#include "look/Theme.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderPadding = 4;
constexpr int kHeaderSpacing = 6;
constexpr int kCopyGap = 4; // the copy button sits 24 pt left of the count's leading edge

} // namespace

HomeCardHeader addHomeCardHeader(QVBoxLayout *card, const QString &title, const QString &subtitleName,
                                 QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(kHeaderPadding, 0, kHeaderPadding, 0);
    row->setSpacing(kHeaderSpacing);
    row->addWidget(themedLabel(title, 12, QFont::DemiBold, Theme::text(), parent), 0, Qt::AlignBaseline);
    // A narrow card shortens it with a mark after a whole word, rather than cutting a letter.
    auto *subtitle = new ElidedLabel(parent);
    subtitle->setTextFont(Theme::font(11, QFont::Normal));
    subtitle->setColor(Theme::secondaryText());
    subtitle->setElidesAtWordEnd(true);
    subtitle->setObjectName(subtitleName);
    row->addWidget(subtitle, 1, Qt::AlignBaseline);
    card->addLayout(row);
    return {row, subtitle};
}

QLabel *addCopyAndCount(QHBoxLayout *row, QWidget *copy, const QString &countName, QWidget *parent)
{
    auto *count = new QLabel(parent);
    count->setObjectName(countName);
    count->setFont(monospacedDigitsFont(11, QFont::Medium));
    setLabelColor(count, Theme::secondaryText());
    auto *counted = new QHBoxLayout;
    counted->setSpacing(kCopyGap);
    counted->addWidget(copy, 0, Qt::AlignVCenter);
    counted->addWidget(count, 0, Qt::AlignVCenter);
    row->addLayout(counted);
    return count;
}
