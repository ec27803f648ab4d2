#pragma once

#include "app/AppServices.h"
#include "store/RootStores.h"

#include <QString>

#include <memory>

class AIConnect;
class AgentChat;
class AgentMonitor;
class BackgroundScanner;
class BreakTimer;
class CalendarStore;
class Calculator;
class ClipboardHistory;
class CurrencyRates;
class MediaShortcuts;
class Notices;
class NowPlaying;
class PetHome;
class QuickActions;
class QuickToggles;
class SetupAnswers;
class TextGrabber;
class Translator;
class Updates;

// The app put together at start: the platform services and every member object built on them,
// in the order they rest on each other, each joined to the others it serves. The model owns one
// and hands its members out; what the model derives from them it connects itself. Main thread
// only.
struct AppMembers final
{
    // On the data folder the entry resolved. The system's own, on no bus, take the place of the
    // tool services left null; a failed "Show in Files" is told through `notices`.
    // The stores save as `saving` says.
    AppMembers(const SaveContext &saving, const QString &dataFolder, AppServices services, Notices &notices);
    AppMembers(const AppMembers &) = delete;
    AppMembers &operator=(const AppMembers &) = delete;
    ~AppMembers();

    AppServices services;
    // The stores on the data folder's root files: tray, timers, the downloads list, and the
    // clipboard history's file once it is routed here.
    RootStores roots;
    // Destroyed in the reverse of this order: the chats and the agents first, the clipboard last.
    std::unique_ptr<ClipboardHistory> clipboard;
    std::unique_ptr<Translator> translator;
    std::unique_ptr<QuickActions> quickActions;
    std::unique_ptr<CurrencyRates> currency;
    std::unique_ptr<Calculator> calculator;
    std::unique_ptr<PetHome> pet;
    std::unique_ptr<BreakTimer> breaks;
    std::unique_ptr<TextGrabber> textGrab;
    std::unique_ptr<CalendarStore> calendar;
    std::unique_ptr<NowPlaying> nowPlaying;
    std::unique_ptr<MediaShortcuts> mediaShortcuts;
    std::unique_ptr<QuickToggles> toggles;
    std::unique_ptr<BackgroundScanner> background;
    std::unique_ptr<Updates> updates;
    std::unique_ptr<AgentMonitor> agents;
    std::unique_ptr<AgentChat> chat;
    std::unique_ptr<AgentChat> helper;
    std::unique_ptr<AIConnect> ai;
    std::unique_ptr<SetupAnswers> shaping;
};
