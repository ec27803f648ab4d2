/*
 * Lets the person pick who joins a new chat and starts it. m_people holds those on offer in the
 * order shown, m_picked the ids of the chosen ones. Both toggle() and add() change these first and
 * then call rebuildPeople(), which makes the rows anew, and refresh(), which updates the start
 * button and its hint. start() hands the picked members to the chat and then calls the done
 * function.
 */
#include "ui/team/NewChat.h"

#include "assistant/AgentChat.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/HoverRow.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/PillButtonStyle.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/team/TeamAvatarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString memberKindLabel(TeamMember::Kind kind)
{
    switch (kind) {
    case TeamMember::Kind::claude: return QStringLiteral("Claude Code");
    case TeamMember::Kind::codex: return QStringLiteral("Codex");
    case TeamMember::Kind::custom: return QStringLiteral("Other AI");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind lacks its label.
    return {};
}

NewChat::NewChat(AgentChat &chat, std::function<void()> done, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("newChat"));
    setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(themedLabel(QStringLiteral("New chat"), 13, QFont::DemiBold, Theme::text(), this));
    auto *hint = themedLabel(QStringLiteral("One of them for a one-to-one, or several for a group."), 11, QFont::Normal,
                             Theme::tertiaryText(), this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(10);
    m_rows->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_rows);
    auto *adds = new QHBoxLayout;
    adds->setSpacing(8);
    adds->addWidget(new PillButton(QStringLiteral("Claude Code"), QStringLiteral("plus"), false,
                                   [this] { add(TeamMember::Kind::claude); }, this));
    adds->addWidget(new PillButton(QStringLiteral("Codex"), QStringLiteral("plus"), false,
                                   [this] { add(TeamMember::Kind::codex); }, this));
    adds->addStretch(1);
    column->addLayout(adds);
    auto *end = new QHBoxLayout;
    end->setSpacing(8);
    // The start button is off while nobody is picked; this line says what it waits for.
    m_startHint = themedLabel(QString(), 11, QFont::Normal, Theme::amber(), this);
    m_startHint->setObjectName(QStringLiteral("newChatHint"));
    m_startHint->setWordWrap(true);
    end->addWidget(m_startHint, 1);
    m_start = new PillStyledButton(QStringLiteral("Start Chat"), {}, this);
    m_start->setObjectName(QStringLiteral("newChatStart"));
    connect(m_start, &QAbstractButton::clicked, this, &NewChat::start);
    end->addWidget(m_start);
    column->addLayout(end);

    // Filled as the popover shows.
    m_people = m_chat.knownMembers();
    // Both calls come last because they use what was built above: rebuildPeople() needs m_rows,
    // refresh() the start button and its hint.
    rebuildPeople();
    refresh();
}

void NewChat::toggle(const QString &id)
{
    // remove() tells whether the id was in the set, so a picked member is dropped and any other is
    // added.
    if (!m_picked.remove(id))
        m_picked.insert(id);
    rebuildPeople();
    refresh();
}

void NewChat::add(TeamMember::Kind kind)
{
    // The new member is made with the present list at hand, so this must come before it is
    // appended. It is picked at once, as adding somebody means wanting them in the chat.
    const TeamMember member = TeamMember::make(kind, m_people);
    m_people.append(member);
    m_picked.insert(member.id);
    rebuildPeople();
    refresh();
}

void NewChat::start()
{
    if (m_picked.isEmpty())
        return;
    QList<TeamMember> members;
    // Walks the list and not the set, whose order is undefined, so the members join in the order
    // shown. A chat's faces depend on that order, since only the first two are drawn for a larger
    // group.
    for (const TeamMember &m : std::as_const(m_people)) {
        if (m_picked.contains(m.id))
            members.append(m);
    }
    m_chat.newTeamChat(members, std::nullopt);
    // The function may be empty, and calling an empty std::function throws.
    if (m_done)
        m_done();
}

QWidget *NewChat::personRow(const QString &id) const
{
    for (QWidget *row : m_rowWidgets) {
        // Rows are found by the id that rebuildPeople() stores on them as a property; an unknown
        // id gives null.
        if (row->property("memberID").toString() == id)
            return row;
    }
    return nullptr;
}

void NewChat::rebuildPeople()
{
    // The old rows live on until the event loop runs, but clearing the list at once means
    // personRow() finds only the new ones.
    for (QWidget *row : std::as_const(m_rowWidgets))
        row->deleteLater();
    m_rowWidgets.clear();
    for (const TeamMember &member : std::as_const(m_people)) {
        auto *row = new HoverRow(8, this);
        row->setProperty("memberID", member.id);
        row->setCursor(Qt::PointingHandCursor);
        QHBoxLayout *line = row->contentLayout();
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        TeamAvatarView::Options options;
        options.size = 30;
        line->addWidget(new TeamAvatarView(member, options, row));
        auto *names = new QVBoxLayout;
        names->setSpacing(1);
        names->addWidget(themedLabel(member.name, 13, QFont::DemiBold, Theme::text(), row));
        names->addWidget(themedLabel(memberKindLabel(member.kind), 10.5, QFont::Normal, Theme::tertiaryText(), row));
        line->addLayout(names);
        line->addStretch(1);
        const bool picked = m_picked.contains(member.id);
        auto *mark = new SymbolButton(picked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 16,
                                      QSize(20, 20), row);
        mark->setObjectName(QStringLiteral("pickMark"));
        mark->setColor(picked ? QColor::fromRgbF(0.04f, 0.52f, 1.0f) : Theme::tertiaryText());
        // The mark only shows the state; clicks pass through it, so the whole row acts as one
        // target.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(mark);
        const QString id = member.id;
        // Queued, because toggle() replaces all rows, including the one clicked, which must first
        // finish handling its click. The handler keeps its own copy of the id.
        connect(row, &HoverRow::clicked, this, [this, id] { toggle(id); }, Qt::QueuedConnection);
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
    }
}

void NewChat::refresh()
{
    // With none or one picked it reads "Start Chat", from two on "Start Group".
    m_start->setText(m_picked.size() < 2 ? QStringLiteral("Start Chat") : QStringLiteral("Start Group"));
    m_start->setEnabled(!m_picked.isEmpty());
    m_startHint->setText(m_people.isEmpty() ? QStringLiteral("Add Claude Code or Codex to start a chat.")
                                            : QStringLiteral("Pick who joins to start a chat."));
    // Shown exactly while the start button is disabled.
    m_startHint->setVisible(m_picked.isEmpty());
    // The two labels differ in width, so the layout has to measure the button again.
    m_start->updateGeometry();
}
