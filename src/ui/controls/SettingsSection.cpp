/*
 * Builds the section as one column: a header line, a card with its own row layout, and a footer
 * label. Rows live only in the card's layout, with no separate list, so adding, listing and
 * clearing all work through m_rows. The footer label exists from construction on, and its
 * visibility records whether there is a footer.
 */
#include "ui/controls/SettingsSection.h"

#include "look/Theme.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 8;
constexpr int kCardInset = 14;
constexpr int kFooterInset = 4;

} // namespace

SettingsSection::SettingsSection(const QString &title, const std::optional<QString> &footer,
                                 std::optional<Action> action, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    auto *heading = themedLabel(title, 15, QFont::DemiBold, Theme::text(), this);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    header->addWidget(heading);
    header->addStretch(1);
    if (action) {
        auto *button = new PillButton(action->title, {}, false, action->run, this);
        button->setObjectName(QStringLiteral("sectionAction"));
        header->addWidget(button);
    }
    column->addLayout(header);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("sectionCard"));
    cardBackground(m_card);
    m_rows = new QVBoxLayout(m_card);
    // No vertical inset or spacing: rows touch each other and the card's edges, since each draws
    // its own dividing hairline.
    m_rows->setContentsMargins(kCardInset, 0, kCardInset, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_card);

    m_footer = themedLabel({}, 11.5, QFont::Normal, Theme::tertiaryText(), this);
    m_footer->setObjectName(QStringLiteral("sectionFooter"));
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(kFooterInset, 0, kFooterInset, 0);
    column->addWidget(m_footer);
    setFooter(footer);
}

void SettingsSection::addRow(QWidget *row)
{
    // The layout reparents the row to the card, which then owns it.
    m_rows->addWidget(row);
}

void SettingsSection::clearRows()
{
    // rows() returns a separate list, so taking items out of the layout does not upset this loop.
    for (QWidget *row : rows()) {
        m_rows->removeWidget(row);
        // Deletion waits for the event loop; until then an unhidden row would still be painted at
        // its old place.
        row->hide();
        row->deleteLater();
    }
}

QList<QWidget *> SettingsSection::rows() const
{
    QList<QWidget *> list;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (QWidget *w = m_rows->itemAt(i)->widget())
            list.append(w);
    }
    return list;
}

void SettingsSection::setFooter(const std::optional<QString> &footer)
{
    m_footer->setText(footer.value_or(QString()));
    m_footer->setVisible(footer.has_value());
}

QString SettingsSection::footer() const
{
    // isVisibleTo rather than isVisible, so the footer is reported even while the section itself
    // is not on screen.
    return m_footer->isVisibleTo(this) ? m_footer->text() : QString();
}
