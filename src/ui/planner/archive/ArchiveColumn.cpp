/*
 * Shows archived entries as a scrolling list grouped by week, under a heading with their count, or
 * a line of text when there are none. setEntries() replaces the whole content each time: it drops
 * the old widgets, then adds a heading and one row for each entry of every group. The rows change
 * nothing themselves; their buttons pass the entry's id to the restore and remove callbacks given
 * to the column. A shorter list therefore appears only when the owner calls setEntries() again.
 */
#include "ui/planner/archive/ArchiveColumn.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/ElidedLabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int kPadding = 10;
constexpr int kSpacing = 6;
constexpr int kHeadingInset = 4;
constexpr qreal kTitleSize = 12;
constexpr qreal kCountSize = 11;
constexpr qreal kEmptySize = 12;
constexpr int kListSpacing = 1;

constexpr qreal kGroupSize = 10.5;
constexpr int kGroupInsetX = 6;
constexpr int kGroupTop = 6;
constexpr int kGroupBottom = 2;

constexpr int kRowHeight = 26;
constexpr int kRowInset = 6;
constexpr int kRowSpacing = 7;
constexpr qreal kRowRadius = 8;
constexpr qreal kCheckSize = 9;
constexpr int kCheckWidth = 14;
constexpr qreal kRowTitleSize = 12.5;
constexpr qreal kDateSize = 10.5;
constexpr int kMinimumGap = 4;
constexpr qreal kButtonSymbolSize = 9;
constexpr QSize kButtonFrame(18, 18);

// One archived entry; under the pointer its date gives way to put back and delete.
class ArchiveRow final : public QWidget
{
public:
    ArchiveRow(const ArchiveEntry &entry, const ArchiveColumn::Action &restore, const ArchiveColumn::Action &remove,
               QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("archiveRow"));
        setFixedHeight(kRowHeight);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(kRowInset, 0, kRowInset, 0);
        row->setSpacing(kRowSpacing);

        auto *check = new SymbolButton(QStringLiteral("checkmark"), kCheckSize, QSize(kCheckWidth, kCheckWidth), this);
        check->setColor(Theme::tertiaryText());
        // The button serves only as a picture here, so the mouse passes through it to the row.
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(check);

        auto *title = new ElidedLabel(this);
        title->setObjectName(QStringLiteral("archiveTitle"));
        title->setText(entry.title);
        title->setTextFont(Theme::font(kRowTitleSize));
        title->setColor(Theme::secondaryText());
        row->addWidget(title, 1);
        row->addSpacing(kMinimumGap);

        m_date = themedLabel(archiveRowDateText(entry.finishedAt), kDateSize, QFont::Normal, Theme::tertiaryText(), this);
        m_date->setObjectName(QStringLiteral("archiveDate"));
        row->addWidget(m_date);

        m_putBack = new SymbolButton(QStringLiteral("arrow.uturn.backward"), kButtonSymbolSize, kButtonFrame, this);
        m_putBack->setObjectName(QStringLiteral("archivePutBack"));
        m_putBack->setToolTip(QStringLiteral("Put back in the list"));
        m_delete = new SymbolButton(QStringLiteral("xmark"), kButtonSymbolSize, kButtonFrame, this);
        m_delete->setObjectName(QStringLiteral("archiveDelete"));
        m_delete->setToolTip(QStringLiteral("Delete"));
        for (SymbolButton *button : {m_putBack, m_delete}) {
            button->setColor(Theme::secondaryText());
            // Matches m_hovering starting as false: the date shows and the buttons wait. Hidden
            // widgets take no room in the layout, so the two buttons appear where the date was.
            button->hide();
            row->addWidget(button);
        }

        // The id and the callbacks are captured by value, because the entry belongs to a list that
        // is gone by the time a button is clicked.
        const QUuid id = entry.id;
        QObject::connect(m_putBack, &QAbstractButton::clicked, this, [restore, id] { restore(id); });
        QObject::connect(m_delete, &QAbstractButton::clicked, this, [remove, id] { remove(id); });
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        setHovering(true);
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        setHovering(false);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_hovering)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), kRowRadius), Theme::hoverFill());
    }

private:
    void setHovering(bool hovering)
    {
        // Skips the relayout and repaint when nothing changes.
        if (hovering == m_hovering)
            return;
        m_hovering = hovering;
        m_date->setVisible(!hovering);
        m_putBack->setVisible(hovering);
        m_delete->setVisible(hovering);
        update();
    }

    QLabel *m_date;
    SymbolButton *m_putBack;
    SymbolButton *m_delete;
    bool m_hovering = false;
};

} // namespace

ArchiveColumn::ArchiveColumn(const QString &title, Action restore, Action remove, QWidget *parent)
    : QWidget(parent)
    , m_restore(std::move(restore))
    , m_remove(std::move(remove))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);

    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(kHeadingInset, 0, kHeadingInset, 0);
    heading->addWidget(themedLabel(title, kTitleSize, QFont::DemiBold, Theme::text(), this));
    heading->addStretch(1);
    m_count = themedLabel(QString(), kCountSize, QFont::Medium, Theme::tertiaryText(), this);
    m_count->setObjectName(QStringLiteral("archiveCount"));
    // Digits of equal width keep the count from shifting when, say, 18 becomes 21.
    m_count->setFont(monospacedDigitsFont(kCountSize, QFont::Medium));
    heading->addWidget(m_count);
    stack->addLayout(heading);

    m_empty = themedLabel(QStringLiteral("Nothing archived yet"), kEmptySize, QFont::Normal, Theme::tertiaryText(), this);
    m_empty->setObjectName(QStringLiteral("archiveEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The empty text and the scroll area have the same stretch and are never visible together, so
    // each fills the same space in its turn.
    stack->addWidget(m_empty, 1);

    // No member holds this widget; setEntries() gets it back through m_scroll->widget().
    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(kListSpacing);
    m_scroll = quietScrollArea(list, this);
    stack->addWidget(m_scroll, 1);

    // Puts the column in its empty state, and so has to follow the creation of every widget it
    // touches.
    setEntries({});
}

void ArchiveColumn::setEntries(const QList<ArchiveEntry> &entries)
{
    m_entries = entries;
    m_count->setVisible(!entries.isEmpty());
    m_count->setText(QString::number(entries.size()));
    m_empty->setVisible(entries.isEmpty());
    m_scroll->setVisible(!entries.isEmpty());

    // This deletes only the layout's items, among them the stretch at the end. The widgets survive
    // it and are dealt with through m_shown.
    while (m_list->count() > 0)
        delete m_list->takeAt(0);
    // A row's own button may be what changed the list.
    for (QWidget *widget : std::as_const(m_shown)) {
        // Deletion waits for the event loop, so the old widgets are hidden now to keep them from
        // showing among the new ones.
        widget->hide();
        widget->deleteLater();
    }
    m_shown.clear();

    QWidget *list = m_scroll->widget();
    // m_shown receives headings and rows in display order. Two weeks with three entries and one
    // give six widgets: heading, three rows, heading, row.
    for (const ArchiveWeekGroup &group : archiveWeekGroups(entries)) {
        QLabel *heading = themedLabel(group.label, kGroupSize, QFont::DemiBold, Theme::tertiaryText(), list);
        heading->setObjectName(QStringLiteral("archiveGroup"));
        heading->setContentsMargins(kGroupInsetX, kGroupTop, kGroupInsetX, kGroupBottom);
        m_list->addWidget(heading);
        m_shown.append(heading);
        for (const ArchiveEntry &entry : group.items) {
            // Each row gets its own copies of the callbacks, captured in its click handlers.
            auto *row = new ArchiveRow(entry, m_restore, m_remove, list);
            m_list->addWidget(row);
            m_shown.append(row);
        }
    }
    // Takes up the spare height, so that a short list stays at the top with its rows together.
    m_list->addStretch(1);
}

QStringList ArchiveColumn::groupLabels() const
{
    QStringList labels;
    for (const QWidget *widget : m_shown) {
        // Only the headings are labels; the rows in m_shown are plain widgets to qobject_cast and
        // are passed over. The labels come out in the order shown.
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            labels.append(label->text());
    }
    return labels;
}

void ArchiveColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, QRectF(rect()), surfaceOf(this));
}
