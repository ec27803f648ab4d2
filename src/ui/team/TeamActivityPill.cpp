/*
 * Draws a room's activity as a rounded capsule and rebuilds its content each time the room reports
 * a change. refresh() is the one place that reads the status line and the waiting approval; it
 * caches both, and paintEvent() works from the cached values. The layout holds the spinners first,
 * then the hand, then the text. Without a status the children are hidden and nothing is painted,
 * while the fixed height keeps the row from collapsing.
 */
#include "ui/team/TeamActivityPill.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "team/TeamRoom.h"
#include "ui/ambient/GlyphSpinner.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

TeamActivityPill::TeamActivityPill(TeamRoom &room, QWidget *parent)
    : QWidget(parent)
    , m_room(room)
{
    setObjectName(QStringLiteral("teamActivityPill"));
    setFixedHeight(24);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(10, 0, 10, 0);
    m_layout->setSpacing(7);
    m_hand = new QLabel(this);
    m_hand->setFont(symbolFont(10));
    m_hand->setText(QString(symbolGlyph(QStringLiteral("hand.raised"))));
    setLabelColor(m_hand, Theme::orange());
    m_layout->addWidget(m_hand);
    m_text = themedLabel(QStringLiteral(" "), 10.5, QFont::Medium, Theme::secondaryText(), this);
    m_layout->addWidget(m_text);
    connect(&room, &TeamRoom::changed, this, &TeamActivityPill::refresh);
    refresh();
}

QString TeamActivityPill::workingHelp() const
{
    QStringList lines;
    for (const TeamMember &m : m_room.state().members()) {
        // A working member for whom the room has no status is listed as "Writing", so each working
        // member gets a line.
        if (m_room.state().isWorking(m.id))
            lines.append(m.name + QStringLiteral(": ") + m_room.memberStatus(m.id).value_or(QStringLiteral("Writing")));
    }
    return lines.join(QLatin1Char('\n'));
}

void TeamActivityPill::refresh()
{
    m_status = m_room.statusLine();
    m_approval = m_room.pendingApproval().has_value();
    // Deleting a spinner also takes it out of the layout; the list is cleared right after so that
    // no dangling pointer stays in it.
    qDeleteAll(m_spinners);
    m_spinners.clear();
    if (!m_approval) {
        int at = 0;
        // Counting up from 0 keeps the tints' order and pushes the hand and text back: two tints
        // take places 0 and 1, the hand 2 and the text 3.
        for (const TeamTint tint : m_room.glowTints()) {
            auto *spinner = new GlyphSpinner(tint == TeamTint::claude ? GlyphSpinner::Style::claude()
                                                                      : GlyphSpinner::Style::chatGPT(),
                                             10, false, this);
            m_layout->insertWidget(at++, spinner);
            m_spinners.append(spinner);
        }
    }
    m_text->setText(m_status.value_or(QStringLiteral(" ")));
    setAccessibleName(m_status.value_or(QStringLiteral("Ready")));
    setToolTip(workingHelp());
    // The pill keeps its height while there is nothing to say; its content goes.
    const bool shown = m_status.has_value();
    m_hand->setVisible(shown && m_approval);
    m_text->setVisible(shown);
    // New child widgets of a visible parent stay hidden until told otherwise, so freshly made
    // spinners need this call too.
    for (QWidget *spinner : std::as_const(m_spinners))
        spinner->setVisible(shown);
    updateGeometry();
    update();
}

QSize TeamActivityPill::sizeHint() const
{
    return {m_layout->sizeHint().width(), 24};
}

void TeamActivityPill::paintEvent(QPaintEvent *)
{
    if (!m_status)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.025f));
    p.drawPath(capsulePath(pill));
    QLinearGradient rim(pill.topLeft(), pill.topRight());
    QColor orange = Theme::orange();
    orange.setAlphaF(m_approval ? 0.35f : 0.16f);
    rim.setColorAt(0, orange);
    rim.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.12f));
    rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.04f));
    p.setPen(QPen(QBrush(rim), 0.5));
    p.setBrush(Qt::NoBrush);
    // The inset is half the 0.5 pen width, which keeps the whole stroke inside the widget.
    p.drawPath(capsulePath(pill.adjusted(0.25, 0.25, -0.25, -0.25)));
}
