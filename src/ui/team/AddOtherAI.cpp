/*
 * Lets the user add a custom member to the team room by a name and a command, typed or taken from
 * a preset. Edits, preset clicks and the room's changed signal all end in refresh, which derives
 * visibility, hint and button states from the fields, the room and isOpen(). A successful add
 * empties the form and then calls the done callback, if one was given.
 */
#include "ui/team/AddOtherAI.h"

#include "look/Theme.h"
#include "team/CustomMember.h"
#include "team/TeamRoom.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/PillButtonStyle.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

void styleField(QLineEdit *field, const QString &placeholder, const QFont &font)
{
    field->setPlaceholderText(placeholder);
    field->setFont(font);
    field->setFrame(true);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: rgba(255,255,255,235); background: rgba(255,255,255,18);"
                                        " border: 1px solid rgba(255,255,255,40); border-radius: 6px; padding: 3px 6px; }"));
}

} // namespace

AddOtherAI::AddOtherAI(TeamRoom &room, bool startsOpen, std::function<void()> done, QWidget *parent)
    : QWidget(parent)
    , m_room(room)
    , m_startsOpen(startsOpen)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("addOtherAI"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_openButton = new PillButton(QStringLiteral("Add Other AI…"), QStringLiteral("sparkles"), false,
                                  [this] { setOpen(true); }, this);
    column->addWidget(m_openButton, 0, Qt::AlignLeft);

    m_form = new QWidget(this);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    form->addWidget(themedLabel(QStringLiteral("Add another AI"), 12.5, QFont::DemiBold, Theme::text(), m_form));
    m_presetRow = new QHBoxLayout;
    m_presetRow->setSpacing(6);
    form->addLayout(m_presetRow);
    m_name = new QLineEdit(m_form);
    m_name->setObjectName(QStringLiteral("otherAIName"));
    styleField(m_name, QStringLiteral("Name (e.g. Kimi)"), Theme::font(13));
    form->addWidget(m_name);
    m_command = new QLineEdit(m_form);
    m_command->setObjectName(QStringLiteral("otherAICommand"));
    styleField(m_command, QStringLiteral("Command, e.g. kimi --print -c {prompt}"), monospacedFont(12));
    form->addWidget(m_command);
    m_hint = themedLabel(QString(), 11, QFont::Normal, Theme::tertiaryText(), m_form);
    m_hint->setWordWrap(true);
    form->addWidget(m_hint);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new PillStyledButton(QStringLiteral("Cancel"), {}, m_form);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { setOpen(false); });
    buttons->addWidget(m_cancel);
    m_add = new PillStyledButton(QStringLiteral("Add"), {}, m_form);
    m_add->setObjectName(QStringLiteral("otherAIAdd"));
    connect(m_add, &QAbstractButton::clicked, this, &AddOtherAI::add);
    buttons->addWidget(m_add);
    form->addLayout(buttons);
    column->addWidget(m_form);

    connect(m_name, &QLineEdit::textChanged, this, &AddOtherAI::refresh);
    connect(m_command, &QLineEdit::textChanged, this, &AddOtherAI::refresh);
    connect(&room, &TeamRoom::changed, this, &AddOtherAI::refresh);
    // The presets are filled in first, also for a form that is open from the start and so may not
    // pass through setOpen.
    rebuildPresets();
    refresh();
}

// Strips spaces and tabs at both ends and leaves other characters, line breaks included. Text of
// blanks alone ends with begin equal to end and gives an empty string, which canAdd refuses as a
// name.
QString AddOtherAI::trimmed(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

void AddOtherAI::setOpen(bool open)
{
    // Only opening is refused while the room is busy; closing still works then.
    if (open && m_room.isBusy())
        return;
    if (open == m_open)
        return;
    m_open = open;
    // Read anew at each opening, so the buttons follow what CustomMember::presets() returns at
    // that time.
    if (isOpen())
        rebuildPresets();
    refresh();
}

bool AddOtherAI::canAdd() const
{
    // Adding is refused while the room works, and an Add then would lose what was typed.
    return !m_room.isBusy() && !trimmed(m_name->text()).isEmpty() && CustomMember::isRunnable(m_command->text());
}

void AddOtherAI::add()
{
    // Tested again at the click, as the room's state may differ from what the last refresh saw.
    if (!canAdd())
        return;
    m_room.addMember(TeamMember::Kind::custom, trimmed(m_name->text()), trimmed(m_command->text()));
    // The member was added from the texts just before, so they may go now. Each clear of a filled
    // field runs refresh through textChanged.
    m_name->clear();
    m_command->clear();
    m_open = false;
    refresh();
    // Comes last, when the fields and the open state are settled; no member is touched after it.
    if (m_done)
        m_done();
}

void AddOtherAI::rebuildPresets()
{
    // takeAt hands over the layout item but not its widget, so both are deleted. The trailing
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_presetRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_presets.clear();
    for (const auto &[name, command] : CustomMember::presets()) {
        auto *button = new PillStyledButton(name, {}, m_form);
        // Plain copies for the handler, which runs long after the loop; before C++20 it could not
        // capture the structured bindings directly.
        const QString n = name, c = command;
        connect(button, &QAbstractButton::clicked, this, [this, n, c] {
            m_name->setText(n);
            m_command->setText(c);
        });
        m_presetRow->addWidget(button);
        m_presets.append(button);
    }
    // Keeps the buttons together at the left.
    if (!m_presets.isEmpty())
        m_presetRow->addStretch(1);
}

// Can be called at any time and as often as needed, since it sets everything from the current
// state and does not change the typed text.
void AddOtherAI::refresh()
{
    const bool open = isOpen();
    m_openButton->setVisible(!open);
    m_openButton->setEnabled(!m_room.isBusy());
    m_form->setVisible(open);
    m_cancel->setVisible(!m_startsOpen);
    const QString command = m_command->text();
    // An empty command does not count as missing, so the warning waits until something is typed,
    // while Add stays disabled through canAdd.
    const bool missing = !command.isEmpty() && !CustomMember::isRunnable(command);
    m_hint->setText(missing ? QStringLiteral("That command isn't on this computer.")
                            : QStringLiteral("It runs in the project folder with your own sign-in; what it prints is its reply."));
    setLabelColor(m_hint, missing ? Theme::amber() : Theme::tertiaryText());
    m_add->setEnabled(canAdd());
}
