#pragma once

#include <QWidget>

#include <functional>

class PillButton;
class PillStyledButton;
class QLabel;
class QLineEdit;
class QHBoxLayout;
class TeamRoom;

// Adds any other command-line AI to a team chat: closed, one pill; open, presets for the tools
// found here, a name, a command with a live hint, and Cancel and Add.
class AddOtherAI final : public QWidget
{
    Q_OBJECT

public:
    AddOtherAI(TeamRoom &room, bool startsOpen, std::function<void()> done, QWidget *parent = nullptr);

    bool isOpen() const { return m_open || m_startsOpen; }
    void setOpen(bool open);
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *commandField() const { return m_command; }
    PillButton *openButton() const { return m_openButton; }
    PillStyledButton *addButton() const { return m_add; }
    PillStyledButton *cancelButton() const { return m_cancel; }
    QLabel *hint() const { return m_hint; }
    QList<PillStyledButton *> presetButtons() const { return m_presets; }
    bool canAdd() const;
    void add();
    // Reads the presets, the room's busy state and the command again.
    void refresh();

    // Spaces and tabs off both ends; line breaks stay.
    static QString trimmed(const QString &text);

private:
    void rebuildPresets();

    TeamRoom &m_room;
    bool m_startsOpen;
    std::function<void()> m_done;
    bool m_open = false;
    PillButton *m_openButton;
    QWidget *m_form;
    QHBoxLayout *m_presetRow;
    QList<PillStyledButton *> m_presets;
    QLineEdit *m_name;
    QLineEdit *m_command;
    QLabel *m_hint;
    PillStyledButton *m_cancel;
    PillStyledButton *m_add;
};
