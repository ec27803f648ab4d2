#pragma once

#include "ui/controls/SettingsSection.h"

class AppModel;

// "Voice messages": the speech language and how the team chats use voice. Its three values are
// read from the settings suite when the section is made. Children: "voiceLanguage",
// "talkKey", "alwaysSpeak".
class VoiceSection final : public SettingsSection
{
    Q_OBJECT

public:
    explicit VoiceSection(AppModel &model, QWidget *parent = nullptr);

    // The languages of the menu: the system's first, then the fixed list; made once per run.
    static const QStringList &languages();
    // The locale's own name for a language, else the identifier.
    static QString languageTitle(const QString &identifier);
    // Whether the desktop already holds the talk chord; decided once per run.
    static bool talkKeyTaken();
};
