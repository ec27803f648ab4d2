/*
 * Builds a grid of clickable faces for each ground and marks the one the member wears. A click
 * writes the choice to the room and leaves the marks alone; the room's changed signal then leads
 * to refresh(), which asks isSelected() for each cell. The ring thus follows the room's state,
 * also when the avatar is changed elsewhere. Cells are found again through the style and ground
 * strings stored on them as properties.
 */
#include "ui/team/TeamAvatarPicker.h"

#include "look/Theme.h"
#include "team/TeamRoom.h"
#include "ui/controls/ThemedText.h"
#include "ui/team/TeamAvatarView.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One face in the grid: a 40-point avatar centred in a 44-point button, which leaves 2 points on
// each side for the selection ring.
class FaceCell final : public QAbstractButton
{
public:
    FaceCell(const TeamMember &member, TeamAvatarStyle style, TeamAvatarGround ground, QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setToolTip(style.title());
        setProperty("style", style.rawValue());
        setProperty("ground", ground.rawValue());
        TeamAvatarView::Options options;
        options.size = 40;
        options.style = style;
        options.ground = ground;
        auto *face = new TeamAvatarView(member, options, this);
        face->move(2, 2);
        // The face covers most of the button, so without this it would receive the clicks meant
        // for the button.
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_selected)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        // The inset of 1 is half the pen width, so the 2-point ring touches the cell's edge
        // without being cut off.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool m_selected = false;
};

} // namespace

TeamAvatarPicker::TeamAvatarPicker(const TeamMember &member, TeamRoom &room, QWidget *parent)
    : QWidget(parent)
    , m_member(member)
    , m_room(room)
{
    setObjectName(QStringLiteral("teamAvatarPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const TeamAvatarGround ground : TeamAvatarGround::allCases()) {
        auto *section = new QVBoxLayout;
        section->setSpacing(8);
        section->addWidget(themedLabel(ground.title(), 11, QFont::Medium, Theme::secondaryText(), this));
        auto *grid = new QGridLayout;
        grid->setSpacing(10);
        int i = 0;
        for (const TeamAvatarStyle style : TeamAvatarStyle::allCases()) {
            auto *cell = new FaceCell(member, style, ground, this);
            // The id is copied for the lambda, which outlives the constructor's reference to the
            // member.
            const QString id = member.id;
            connect(cell, &QAbstractButton::clicked, this, [this, id, style, ground] {
                m_room.setAvatar(id, style.rawValue(), ground == TeamAvatarGround::night);
            });
            // Four faces to a row: the sixth style, i = 5, lands in row 1, column 1.
            grid->addWidget(cell, i / 4, i % 4);
            m_cells.append(cell);
            ++i;
        }
        section->addLayout(grid);
        column->addLayout(section);
    }
    connect(&room, &TeamRoom::changed, this, &TeamAvatarPicker::refresh);
    refresh();
}

QAbstractButton *TeamAvatarPicker::cell(TeamAvatarStyle style, TeamAvatarGround ground) const
{
    for (QAbstractButton *c : m_cells) {
        if (c->property("style").toString() == style.rawValue() && c->property("ground").toString() == ground.rawValue())
            return c;
    }
    return nullptr;
}

bool TeamAvatarPicker::isSelected(TeamAvatarStyle style, TeamAvatarGround ground) const
{
    // m_member is a copy from construction, so the room's present record is preferred; the copy
    // serves when the room no longer has the member.
    const TeamMember current = m_room.state().member(m_member.id).value_or(m_member);
    // Grounds are compared as night or not night, so a member with no ground stored counts as not
    // night.
    return TeamAvatarStyle::of(current) == style && (current.ground == QLatin1String("night")) == (ground == TeamAvatarGround::night);
}

void TeamAvatarPicker::refresh()
{
    for (const TeamAvatarGround ground : TeamAvatarGround::allCases()) {
        // The cast and the unchecked pointer rely on the constructor having made a FaceCell for
        // each pair of these same two lists.
        for (const TeamAvatarStyle style : TeamAvatarStyle::allCases())
            static_cast<FaceCell *>(cell(style, ground))->setSelected(isSelected(style, ground));
    }
}
