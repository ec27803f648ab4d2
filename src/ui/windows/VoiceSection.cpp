/*
 * Builds a settings section with three rows, a language menu and two switches, whose handlers
 * write straight to the settings suite. The controls get their starting values before or while
 * they are made and are not refreshed from the suite later. Only the talk key switch also tells
 * the model, through a signal.
 */
#include "ui/windows/VoiceSection.h"

#include "app/AppModel.h"
#include "platform/Defaults.h"
#include "team/HandsFree.h"
#include "agents/VoiceRecorder.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/PillMenu.h"
#include "ui/controls/SettingsRow.h"
#include "windows/SettingsTexts.h"

#include <QLocale>

namespace {

const QString kLanguageKey = QStringLiteral("voiceLanguage");
const QString kTalkKey = QStringLiteral("teamTalkKey");
const QString kAlwaysSpeakKey = QStringLiteral("teamAlwaysSpeak");

} // namespace

const QStringList &VoiceSection::languages()
{
    static const QStringList list =
        SettingsTexts::voiceLanguages(SettingsTexts::preferredLanguage(QLocale::system().uiLanguages()));
    return list;
}

QString VoiceSection::languageTitle(const QString &identifier)
{
    const QLocale locale(identifier);
    // QLocale falls back to the C locale for an identifier it does not know, so the raw identifier
    // is shown instead of "C".
    if (locale.language() == QLocale::C)
        return identifier;
    const QString language = QLocale().languageToString(locale.language());
    const QString territory = QLocale().territoryToString(locale.territory());
    if (language.isEmpty())
        return identifier;
    // QLocale fills in a likely territory even for a bare language, so the dash decides whether it
    // is shown: "de" gives "German", "de-DE" gives "German (Germany)".
    return territory.isEmpty() || !identifier.contains(QLatin1Char('-')) ? language
                                                                         : language + QStringLiteral(" (") + territory
                                                                               + QLatin1Char(')');
}

bool VoiceSection::talkKeyTaken()
{
    return HandsFree::talkKeyTaken();
}

VoiceSection::VoiceSection(AppModel &model, QWidget *parent)
    : SettingsSection(QStringLiteral("Voice messages"),
                      QStringLiteral("Free and private: speech recognition on this computer turns them into text, where "
                                     "the language allows."),
                      std::nullopt, parent)
{
    setObjectName(QStringLiteral("voiceSection"));
    QList<PillMenu<QString>::Choice> choices;
    for (const QString &id : languages())
        choices.append({id, languageTitle(id)});
    // The handler goes into the menu's constructor, before there is a pointer to capture. This
    // shared cell is filled right after, and the handler's null test covers a call made before
    // that.
    auto menu = std::make_shared<PillMenu<QString> *>(nullptr);
    auto *language = new PillMenu<QString>(VoiceRecorder::recognitionLanguage(), choices, {}, [menu](const QString &id) {
        Defaults::suite().setString(kLanguageKey, id);
        if (*menu)
            (*menu)->setSelection(id);
    });
    *menu = language;
    language->setObjectName(QStringLiteral("voiceLanguage"));
    addRow(new SettingsRow(QStringLiteral("Language"), QStringLiteral("What you speak in your voice messages"), std::nullopt,
                           language));

    auto *talk = new NotchSwitch;
    talk->setObjectName(QStringLiteral("talkKey"));
    talk->setOn(Defaults::suite().optionalBoolean(kTalkKey).value_or(true));
    // Connected after setOn, so showing the stored value cannot write it back. The handler holds
    // the model by reference, so the model must outlive this section.
    connect(talk, &QAbstractButton::clicked, this, [&model](bool on) {
        Defaults::suite().setBoolean(kTalkKey, on);
        // Sent after the value is stored, so a listener that reads the setting again finds the new
        // one.
        Q_EMIT model.talkKeyChanged();
    });
    addRow(new SettingsRow(QStringLiteral("Talk to your team from anywhere"), SettingsTexts::talkKeyDetail(talkKeyTaken()),
                           std::nullopt, talk));

    auto *speak = new NotchSwitch;
    speak->setObjectName(QStringLiteral("alwaysSpeak"));
    speak->setOn(Defaults::suite().boolean(kAlwaysSpeakKey));
    connect(speak, &QAbstractButton::clicked, this, [](bool on) { Defaults::suite().setBoolean(kAlwaysSpeakKey, on); });
    addRow(new SettingsRow(QStringLiteral("Read updates aloud when typing too"),
                           QStringLiteral("Off: they only talk when you did."), std::nullopt, speak));
}
