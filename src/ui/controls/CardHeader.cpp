#include "ui/controls/CardHeader.h"

#include "look/Theme.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ThemedText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderPadding = 4;
constexpr int kHeaderSpacing = 6;
// The copy button's leading edge lies this far left of the count's.
constexpr int kCopyShift = 24;

// Keeps the copy button over the count's row, left of it, wherever the layout puts the count;
// out of the layout, it takes no room from the texts beside it.
class OverCount final : public QObject
{
public:
    OverCount(QWidget *copy, QWidget *count)
        : QObject(count)
        , m_copy(copy)
        , m_count(count)
    {
        count->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_count && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            m_copy->resize(m_copy->sizeHint());
            m_copy->move(m_count->x() - kCopyShift, m_count->y() + (m_count->height() - m_copy->height()) / 2);
            m_copy->raise();
        }
        return false;
    }

private:
    QWidget *m_copy;
    QWidget *m_count;
};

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
    row->addWidget(count, 0, Qt::AlignVCenter);
    copy->setParent(parent);
    new OverCount(copy, count);
    return count;
}
