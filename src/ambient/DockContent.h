#pragma once

#include "store/CountdownTimer.h"
#include "tools/meetings/Meeting.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the tray tile shows: a small label, a large value, the lit dots' colour and how it moves.
struct DockContent final
{
    enum class Animation { countdown, still, pulse, playing };

    QString label;
    QString value;
    QColor color = Qt::transparent;
    Animation animation = Animation::still;
    // countdown: the fraction of the timer's duration that remains, 0 to 1.
    double left = 0;

    // Frames a second: countdown 2, still 0, pulse and playing 8.
    double rate() const;
    // The identity for the light-up: label, rate and, while playing, the value ("TIMER|2.0|").
    QString key() const;

    friend bool operator==(const DockContent &a, const DockContent &b)
    {
        return a.label == b.label && a.value == b.value && a.color == b.color && a.animation == b.animation
            && (a.animation != Animation::countdown || a.left == b.left);
    }
};

// One drawing of the tile: the content, the seconds since it began and the light-up wipe
// (1: fully shown).
struct DockFrame final
{
    DockContent content;
    double phase = 0;
    double lightUp = 1;
};

// The playing track as the tile reads it.
struct DockTrack final
{
    QString title;
    QString artist;
    bool isPlaying = false;
};

// What the tile's content is chosen from.
struct DockInputs final
{
    QList<CountdownTimer> timers;
    std::optional<Meeting> meeting;
    QString meetingCountdown;
    bool mediaOn = false;
    std::optional<DockTrack> track;
    std::optional<QColor> tint;
    QDateTime now;
};

// The running timer that ends first, else the live meeting, else the playing track (with the
// media feature on), else the weekday and the date in English, whatever the person's language.
DockContent dockContent(const DockInputs &inputs);
