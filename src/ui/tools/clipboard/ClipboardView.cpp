/*
 * Filters the clip history and keeps a list of row widgets in step with it. A typed search and a
 * change of the history both end in rebuild(), which asks shown() for the clips to display and
 * matches them to the existing rows by clip id. Rows that still have a clip to show are updated
 * and reused, and the others are retired. The compact form has no search field, so there the query
 * stays empty and the whole history is listed.
 */
#include "ui/tools/clipboard/ClipboardView.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "tools/clipboard/ClipboardHistory.h"
#include "ui/controls/CapsuleOutline.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/tools/clipboard/ClipRow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

// A query of nothing but spaces trims to empty and lets each clip through. Otherwise a clip stays
// if its text or its optional name contains the query in either case. Two lists filled in one pass
// keep the order within each group: a, B (pinned), c, D (pinned) comes out as B, D, a, c.
QList<ClipItem> ClipboardView::shown(const QList<ClipItem> &items, const QString &search)
{
    const QString query = trimmedSpaces(search);
    QList<ClipItem> pinned;
    QList<ClipItem> others;
    for (const ClipItem &item : items) {
        if (!query.isEmpty() && !item.text.contains(query, Qt::CaseInsensitive)
            && !(item.name && item.name->contains(query, Qt::CaseInsensitive)))
            continue;
        (item.isPinned ? pinned : others).append(item);
    }
    return pinned + others;
}

ClipboardView::ClipboardView(ClipboardHistory &history, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("clipboardView"));
    setSurface(this, Surface::notch);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(8);
    if (compact) {
        auto *title = themedLabel(QStringLiteral("Clipboard"), 12, QFont::DemiBold, Theme::text(), this);
        title->setObjectName(QStringLiteral("clipTitle"));
        header->addWidget(title);
    } else {
        auto *capsule = new CapsuleOutline(1, this);
        capsule->setFixedHeight(28);
        auto *inner = new QHBoxLayout(capsule);
        inner->setContentsMargins(12, 0, 12, 0);
        inner->setSpacing(6);
        auto *glass = new SymbolButton(QStringLiteral("magnifyingglass"), 11, QSize(14, 14), capsule);
        glass->setColor(Theme::faintText());
        glass->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Created in this branch alone. In the compact form m_search stays null, which is why
        // search() and setSearch() test it first.
        m_search = new QLineEdit(capsule);
        m_search->setObjectName(QStringLiteral("clipSearch"));
        styleLineEdit(m_search, 12.5, QStringLiteral("Search what you copied"));
        inner->addWidget(glass);
        inner->addWidget(m_search, 1);
        header->addWidget(capsule, 1);
        connect(m_search, &QLineEdit::textChanged, this, &ClipboardView::rebuild);
    }
    // The compact header needs a stretch to push "Clear" to the far end. In the full form the
    // search capsule already takes the spare width.
    header->addStretch(compact ? 1 : 0);
    auto *clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("clipClear"));
    clear->setText(QStringLiteral("Clear"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFont(Theme::font(11.5, QFont::Medium));
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                             .arg(Theme::secondaryText().name(QColor::HexArgb)));
    clear->setToolTip(QStringLiteral("Forget everything but the pinned ones"));
    connect(clear, &QToolButton::clicked, this, [this] { m_history.clear(); });
    m_clear = clear;
    header->addWidget(clear);
    layout->addLayout(header);

    m_listBox = new QWidget;
    m_listBox->setObjectName(QStringLiteral("clipList"));
    m_list = new QVBoxLayout(m_listBox);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    // This stretch stays the last item and holds the rows at the top, because rebuild() inserts
    // rows at indexes counted from 0.
    m_list->addStretch(1);
    m_scroll = quietScrollArea(m_listBox, this);
    layout->addWidget(m_scroll, 1);

    m_empty = themedLabel(QString(), 12, QFont::Normal, Theme::faintText(), this);
    m_empty->setObjectName(QStringLiteral("clipEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    // The list and this label have the same stretch factor and rebuild() shows one of them at a
    // time, so either fills the space below the header.
    layout->addWidget(m_empty, 1);

    connect(&history, &ClipboardHistory::itemsChanged, this, &ClipboardView::rebuild);
    // Has to come last: rebuild() uses the button, the scroll area, the list layout and the empty
    // label made above.
    rebuild();
}

QString ClipboardView::search() const
{
    return m_search ? m_search->text() : QString();
}

void ClipboardView::setSearch(const QString &text)
{
    if (m_search)
        m_search->setText(text);
}

void ClipboardView::rebuild()
{
    const QList<ClipItem> &all = m_history.items();
    const QList<ClipItem> items = shown(all, search());
    // Judged on the whole history, not the search result, so the button stays while a search hides
    // the unpinned clips and goes when pinned ones alone remain.
    m_clear->setVisible(std::any_of(all.begin(), all.end(), [](const ClipItem &c) { return !c.isPinned; }));

    QHash<QUuid, ClipRow *> kept;
    QList<ClipRow *> order;
    for (const ClipItem &item : items) {
        // take() also removes the entry, so after the loop m_rows holds just the rows that are no
        // longer shown, whether their clip was removed or the search filters it out.
        ClipRow *row = m_rows.take(item.id);
        if (row) {
            row->setItem(item);
        } else {
            row = new ClipRow(item, m_history, m_compact, m_listBox);
        }
        kept.insert(item.id, row);
        order.append(row);
    }
    // Rows of clips that went: one of them may be handling the click that removed it.
    for (ClipRow *gone : std::as_const(m_rows))
        retire(gone);
    m_rows = kept;
    m_order = order;
    // Moves reused rows to their new places as well as adding new ones: with A, B on screen and C
    // copied, the layout becomes C, A, B. A row created under a visible parent starts hidden,
    // hence show().
    for (int i = 0; i < order.size(); ++i) {
        m_list->removeWidget(order[i]);
        m_list->insertWidget(i, order[i]);
        order[i]->show();
    }

    const bool empty = items.isEmpty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(all.isEmpty() ? QStringLiteral("What you copy shows up here, to copy again with one click.")
                                   : QStringLiteral("Nothing matches"));
}
