#pragma once

#include <QString>
#include <QStringList>

// The app's GUI half is a private library beside the executable, loaded only to run the app, so
// a command never loads Gui, Widgets, D-Bus or X11. A mode that needs more than a command and
// far less than the app has a small library of its own, with only the shared libraries it uses.
namespace AppLibrary {

inline constexpr char fileName[] = "libombrel-app.so";
// The media helper (Qt Core and D-Bus), the intents' bus server (the stores and
// D-Bus) and the text-grab child (the recognisers and Qt Gui for pictures).
inline constexpr char mediaFileName[] = "libombrel-media.so";
inline constexpr char intentsFileName[] = "libombrel-intents.so";
inline constexpr char textGrabFileName[] = "libombrel-text-grab.so";
// The engines the app opens at their first use: dictation's recognizer; Qt Multimedia (the
// microphone, voice messages, the mirror's camera, sounds); Qt TextToSpeech (reading aloud);
// libheif with its codecs (the tray's HEIC pictures); Poppler (the tray's PDF thumbnails);
// Evolution Data Server's client (the desktop's calendars, once the desktop keeps one); and Qt
// Network (every HTTP request). The last six take none of our symbols.
inline constexpr char speechRecognitionFileName[] = "libombrel-speech-recognition.so";
inline constexpr char multimediaFileName[] = "libombrel-multimedia.so";
inline constexpr char speechOutputFileName[] = "libombrel-speech-output.so";
inline constexpr char heifFileName[] = "libombrel-heif.so";
inline constexpr char pdfFileName[] = "libombrel-pdf.so";
inline constexpr char desktopCalendarFileName[] = "libombrel-desktop-calendar.so";
// CLD2 (the translator's and hands-free's language detection), libical (the calendar files) and
// the orb's OpenGL surface (a widget on Qt's OpenGL modules, opened when an orb first draws on
// the GPU). None takes our symbols.
inline constexpr char languageFileName[] = "libombrel-language.so";
inline constexpr char icalFileName[] = "libombrel-ical.so";
inline constexpr char orbFileName[] = "libombrel-orb.so";
// The web's stack (Qt Network), opened at the first web request.
inline constexpr char networkFileName[] = "libombrel-network.so";
// The desktop's user manager (Qt D-Bus), opened by a confined command where a session bus is named.
inline constexpr char userManagerFileName[] = "libombrel-user-manager.so";
// Every library the program loads at some time, which moves with it.
inline constexpr const char *fileNames[] = {
    fileName,           mediaFileName,        intentsFileName, textGrabFileName, speechRecognitionFileName,
    multimediaFileName, speechOutputFileName, heifFileName,    pdfFileName,      desktopCalendarFileName,
    languageFileName,
    icalFileName,
    orbFileName,
    networkFileName,
    userManagerFileName};

// The entries they export: int(int argc, char **argv), the app's exit status; and for a mode
// that needs more than a command has, int(const QString &dataFolder) serving the intents.
inline constexpr char entrySymbol[] = "ombrel_run_app";
inline constexpr char intentsServerSymbol[] = "ombrel_run_intents_server";
// The text-grab child: int(int argc, char **argv, const QStringList &words), words after "text-grab".
inline constexpr char textGrabSymbol[] = "ombrel_run_text_grab";
// int(const QStringList &words): the media helper, which speaks D-Bus.
inline constexpr char mediaHelperSymbol[] = "ombrel_run_media_helper";
// SpeechRecognizer *(const QString &language): a recognizer the caller owns, or none.
inline constexpr char speechRecognizerSymbol[] = "ombrel_make_speech_recognizer";
// The engines' entries, each giving an object the caller owns (see platform/MediaEngines.h,
// platform/SpeechEngines.h, platform/HeicWriter.h, platform/PdfPages.h,
// platform/DesktopCalendarEngine.h and platform/HttpClient.h for their types).
inline constexpr char audioRecorderSymbol[] = "ombrel_make_audio_recorder";
inline constexpr char recordingPlayerSymbol[] = "ombrel_make_recording_player";
inline constexpr char cameraSessionSymbol[] = "ombrel_make_camera_session";
inline constexpr char soundPlayerSymbol[] = "ombrel_make_sound_player";
inline constexpr char speechVoiceSymbol[] = "ombrel_make_speech_voice";
inline constexpr char speechQueueSymbol[] = "ombrel_make_speech_queue";
inline constexpr char heicWriterSymbol[] = "ombrel_write_heic";
inline constexpr char pdfPageSymbol[] = "ombrel_pdf_first_page_png";
inline constexpr char desktopCalendarSymbol[] = "ombrel_make_desktop_calendar";
// See platform/LanguageDetector.h, platform/IcalEvents.h and ui/assistant/SpaceSurface.h.
inline constexpr char languageSymbol[] = "ombrel_detect_language";
inline constexpr char icalEventsSymbol[] = "ombrel_read_ical_events";
inline constexpr char orbSurfaceSymbol[] = "ombrel_make_space_surface";
inline constexpr char httpGetSymbol[] = "ombrel_http_get";
// See platform/UserManager.h.
inline constexpr char userScopeSymbol[] = "ombrel_start_user_scope";

// Where the library `library` of the executable at `executablePath` may lie, in the order tried:
// beside it (the build tree, ~/Applications), then <prefix>/lib/ombrel/ for <prefix>/bin/ombrel.
QStringList candidates(const QString &executablePath, const QString &library = QLatin1String(fileName));

// The entry `symbol` of the first of these libraries that opens and has it; none, with the
// reason in `why`, when none does.
QFunctionPointer openEntry(const QStringList &paths, const char *symbol, QString *why);

// One entry of the library `library`, loaded at the first call; nothing, after a line naming
// why, when the library or the entry cannot be loaded.
QFunctionPointer entry(const char *library, const char *symbol);
// The same entry as the function type it has.
template <typename Function> Function entryOf(const char *library, const char *symbol)
{
    return reinterpret_cast<Function>(entry(library, symbol));
}
// Loads the app's library and runs the app. When it cannot be loaded: 1, after a line naming why.
int run(int argc, char **argv);

} // namespace AppLibrary
