/*
 * Shows the room's members as one block each, built by rebuild and kept current by refresh.
 * rebuild drops the old blocks, makes new ones and ends in refresh, which sets what can change in
 * place: what is enabled, the faces and the memory notes. refresh turns back to rebuild when the
 * ids or their order differ from those shown. Blocks are found again by their memberID property
 * and their parts by type or object name, so these names tie the two methods together. Edits go to
 * the room, and its changed signal brings the result back through refresh.
 */
#include "ui/team/TeamPeople.h"

#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "team/CustomMember.h"
#include "team/TeamRoom.h"
#include "ui/team/MemberState.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/team/AddOtherAI.h"
#include "ui/team/NewChat.h"
#include "ui/team/TeamAvatarPicker.h"
#include "ui/team/TeamAvatarView.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A share of the context, shared by the amber colour and the tooltip, which prints it as 60.
// Exactly 0.6 is not yet amber.
constexpr double memoryThreshold = 0.6;

// Without Q_OBJECT this class has no meta object of its own, so it is looked up as a
// QAbstractButton by object name and cast back in refresh.
class FaceButton final : public QAbstractButton
{
public:
    FaceButton(const TeamMember &member, bool working, QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Choose a face"));
        TeamAvatarView::Options options;
        options.size = 34;
        options.working = working;
        m_face = new TeamAvatarView(member, options, this);
        // The face covers the whole button, so clicks have to pass through it to reach the button.
        m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    TeamAvatarView *face() const { return m_face; }

protected:
    // QAbstractButton leaves paintEvent pure virtual. The child view draws the face, so nothing is
    // painted here.
    void paintEvent(QPaintEvent *) override {}

private:
    TeamAvatarView *m_face;
};

} // namespace

NameField::NameField(TeamRoom &room, const TeamMember &member, QWidget *parent)
    : QLineEdit(member.name, parent)
    , m_room(room)
    , m_id(member.id)
{
    setObjectName(QStringLiteral("nameField"));
    styleLineEdit(this, 13, QStringLiteral("Name"));
    QFont font = Theme::font(13, QFont::DemiBold);
    setFont(font);
    // Return only renames. The stored name is read back in commit, when the focus leaves.
    connect(this, &QLineEdit::returnPressed, this, [this] { m_room.rename(m_id, text()); });
}

// Renames first, then reads the name back, so the field shows what the room kept. If the member is
// gone by then, the text is left alone.
void NameField::commit()
{
    m_room.rename(m_id, text());
    if (const auto stored = m_room.state().member(m_id))
        setText(stored->name);
}

void NameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    commit();
}

// A member with no entry in the memory map gives no fraction, which is not the same as 0: the note
// is then left out instead of reading 0%.
std::optional<MemoryNote> MemoryNote::of(const TeamRoom &room, const QString &id)
{
    const auto found = room.state().memory.constFind(id);
    return make(found == room.state().memory.constEnd() ? std::nullopt : std::optional<double>(*found), room.state().tidying.contains(id));
}

// Tidying wins over a known fraction. The colour is chosen from the unrounded value: 0.604 reads
// "memory 60%" and is amber already, while 0.6 reads the same and is not.
std::optional<MemoryNote> MemoryNote::make(std::optional<double> fraction, bool tidying)
{
    if (tidying)
        return MemoryNote{QStringLiteral("· tidying its memory"), false};
    if (!fraction)
        return std::nullopt;
    // std::round takes halves away from zero.
    return MemoryNote{QStringLiteral("· memory %1%").arg(qint64(std::round(100 * *fraction))), *fraction > memoryThreshold};
}

// The room is the one current at construction, and m_room is not changed afterwards.
TeamPeople::TeamPeople(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_room(&chat.currentRoom())
{
    setObjectName(QStringLiteral("teamPeople"));
    setFixedWidth(330);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(themedLabel(QStringLiteral("In this chat"), 13, QFont::DemiBold, Theme::text(), this));
    // The blocks have a layout of their own, so rebuild can empty and refill it without touching
    // the heading above or the add buttons below.
    m_blocks = new QVBoxLayout;
    m_blocks->setContentsMargins(0, 0, 0, 0);
    m_blocks->setSpacing(10);
    column->addLayout(m_blocks);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,33);"));
    column->addWidget(divider);
    auto *adds = new QHBoxLayout;
    adds->setSpacing(8);
    m_addClaude = new PillButton(QStringLiteral("Add Claude Code"), QStringLiteral("plus"), false,
                                 [this] { m_room->addMember(TeamMember::Kind::claude); }, this);
    m_addCodex = new PillButton(QStringLiteral("Add Codex"), QStringLiteral("plus"), false,
                                [this] { m_room->addMember(TeamMember::Kind::codex); }, this);
    adds->addWidget(m_addClaude);
    adds->addWidget(m_addCodex);
    adds->addStretch(1);
    column->addLayout(adds);
    m_other = new AddOtherAI(*m_room, false, [] {}, this);
    column->addWidget(m_other);
    m_busyNote = themedLabel(QStringLiteral("Stop the current work to add or remove people."), 11, QFont::Normal,
                             Theme::tertiaryText(), this);
    m_busyNote->setWordWrap(true);
    column->addWidget(m_busyNote);

    connect(m_room, &TeamRoom::changed, this, &TeamPeople::refresh);
    connect(&chat, &AgentChat::roomsBusyChanged, this, &TeamPeople::refresh);
    connect(&chat, &AgentChat::teamChatsChanged, this, &TeamPeople::refresh);
    // Readiness is handed to the blocks as they are made and refresh does not update it, so this
    // signal needs a full rebuild.
    connect(&chat, &AgentChat::readinessChanged, this, &TeamPeople::rebuild);
    rebuild();
}

// One picker is open at a time: the same id again closes it, another id moves it. The ids shown
// stay the same, so refresh alone would not add or remove the picker.
void TeamPeople::togglePicking(const QString &id)
{
    m_picking = m_picking == id ? std::nullopt : std::optional(id);
    rebuild();
}

// Null when no block has this id; the lookups below pass that null on. Blocks waiting for deletion
// are no longer in the list and are not found.
QWidget *TeamPeople::block(const QString &id) const
{
    for (QWidget *b : m_blockWidgets) {
        if (b->property("memberID").toString() == id)
            return b;
    }
    return nullptr;
}

NameField *TeamPeople::nameField(const QString &id) const
{
    QWidget *b = block(id);
    return b ? b->findChild<NameField *>() : nullptr;
}

QAbstractButton *TeamPeople::removeButton(const QString &id) const
{
    QWidget *b = block(id);
    return b ? b->findChild<QAbstractButton *>(QStringLiteral("removeMember")) : nullptr;
}

QAbstractButton *TeamPeople::faceButton(const QString &id) const
{
    QWidget *b = block(id);
    return b ? b->findChild<QAbstractButton *>(QStringLiteral("faceButton")) : nullptr;
}

QLabel *TeamPeople::memoryLabel(const QString &id) const
{
    QWidget *b = block(id);
    return b ? b->findChild<QLabel *>(QStringLiteral("memoryNote")) : nullptr;
}

void TeamPeople::rebuild()
{
    // Hiding a name field that has the focus renames through it, and the room's change comes
    // back here: the blocks are not touched again until they are all rebuilt.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    for (QWidget *b : std::as_const(m_blockWidgets)) {
        m_blocks->removeWidget(b);
        // deleteLater waits for the event loop, so without hiding, the old blocks would stay on
        // screen beside the new ones.
        b->hide();
        b->deleteLater();
    }
    m_blockWidgets.clear();
    m_shownIDs.clear();
    // Read after the old blocks are hidden, so a name committed by hiding its field can still
    // reach the new one.
    const QList<TeamMember> members = m_room->state().members();
    for (const TeamMember &member : members) {
        m_shownIDs.append(member.id);
        auto *block = new QWidget(this);
        block->setProperty("memberID", member.id);
        auto *stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        auto *face = new FaceButton(member, m_room->state().isWorking(member.id), block);
        face->setObjectName(QStringLiteral("faceButton"));
        // The handlers below outlive this loop and its member list, so they capture a copy of the
        // id.
        const QString id = member.id;
        // Queued, so the button has finished handling its click before rebuild hides it and marks
        // it for deletion.
        connect(face, &QAbstractButton::clicked, this, [this, id] { togglePicking(id); }, Qt::QueuedConnection);
        line->addWidget(face);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(new NameField(*m_room, member, block));
        auto *status = new QHBoxLayout;
        status->setSpacing(6);
        status->addWidget(themedLabel(memberKindLabel(member.kind), 10.5, QFont::Normal, Theme::tertiaryText(), block));
        auto *memory = themedLabel(QString(), 10.5, QFont::Normal, Theme::tertiaryText(), block);
        memory->setObjectName(QStringLiteral("memoryNote"));
        memory->setToolTip(QStringLiteral("How full its context is. Past %1% it's summed up while the chat rests, so turns stay quick.")
                               .arg(int(memoryThreshold * 100)));
        status->addWidget(memory);
        status->addStretch(1);
        texts->addLayout(status);
        line->addLayout(texts, 1);
        // A custom member is judged by whether its command can be run; the others by their
        // provider's readiness, which counts as checking until it is known.
        if (member.kind == TeamMember::Kind::custom) {
            const bool runnable = CustomMember::isRunnable(member.command.value_or(QString()));
            line->addWidget(themedLabel(runnable ? QStringLiteral("Ready") : QStringLiteral("Not found"), 10.5,
                                        QFont::Normal, Theme::secondaryText(), block));
        } else {
            const ChatProvider provider = TeamMember::provider(member.kind);
            line->addWidget(new MemberState(m_chat, provider, m_chat.state().readiness().value(provider, Readiness::checking), block));
        }
        line->addSpacing(8);
        auto *remove = new SymbolButton(QStringLiteral("minus.circle.fill"), 15, QSize(20, 20), block);
        remove->setObjectName(QStringLiteral("removeMember"));
        remove->setColor(Theme::tertiaryText());
        remove->setToolTip(QStringLiteral("Remove from the chat"));
        remove->setAccessibleName(QStringLiteral("Remove ") + member.name + QStringLiteral(" from this chat"));
        connect(remove, &QAbstractButton::clicked, this, [this, id] { m_room->removeMember(id); }, Qt::QueuedConnection);
        line->addWidget(remove);
        stack->addLayout(line);
        if (m_picking == member.id) {
            auto *picker = new TeamAvatarPicker(member, *m_room, block);
            auto *inset = new QHBoxLayout;
            // 44 is the face's width of 34 plus the line's spacing of 10, so the picker starts
            // level with the name.
            inset->setContentsMargins(44, 0, 0, 4);
            inset->addWidget(picker);
            stack->addSpacing(8);
            stack->addLayout(inset);
        }
        m_blocks->addWidget(block);
        m_blockWidgets.append(block);
    }
    // Cleared before refresh, which would otherwise return at once and leave the new blocks
    // without their enabled state and memory notes.
    m_rebuilding = false;
    refresh();
}

void TeamPeople::refresh()
{
    if (m_rebuilding)
        return;
    QStringList ids;
    const QList<TeamMember> members = m_room->state().members();
    for (const TeamMember &m : members)
        ids.append(m.id);
    // The comparison includes the order, so members that only changed places are laid out again
    // too.
    if (ids != m_shownIDs) {
        // Forgetting a removed member's id keeps its picker from opening again if the id returns.
        if (m_picking && !ids.contains(*m_picking))
            m_picking.reset();
        rebuild();
        return;
    }
    const bool busy = m_room->isBusy();
    for (const TeamMember &m : members) {
        // Disabling a field that has the focus takes the focus away, so a half-typed name is
        // committed at that moment.
        if (NameField *field = nameField(m.id))
            field->setEnabled(!busy);
        // The last member cannot be removed, so a room with one member has its button disabled
        // even when idle.
        if (QAbstractButton *remove = removeButton(m.id))
            remove->setEnabled(members.size() >= 2 && !busy);
        // The cast relies on rebuild giving this object name to a FaceButton.
        if (auto *face = static_cast<FaceButton *>(faceButton(m.id)))
        {
            face->face()->setMember(m);
            face->face()->setWorking(m_room->state().isWorking(m.id));
        }
        if (QLabel *memory = memoryLabel(m.id)) {
            const auto note = MemoryNote::of(*m_room, m.id);
            memory->setText(note ? note->text : QString());
            // Hidden when there is no note, so the empty label takes no room in the status line.
            memory->setVisible(note.has_value());
            setLabelColor(memory, note && note->amber ? Theme::amber() : Theme::tertiaryText());
        }
    }
    m_addClaude->setEnabled(!busy);
    m_addCodex->setEnabled(!busy);
    m_other->refresh();
    m_busyNote->setVisible(busy);
}
