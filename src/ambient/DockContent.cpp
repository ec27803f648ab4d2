/*
 * Picks the one thing the tray tile shows and turns it into finished text, colour and motion. The
 * sources are tried in a fixed order and the first that applies returns at once, so a later one
 * counts only when the earlier ones have nothing. Apart from the system's time zone, the result
 * depends on the given inputs alone.
 */
#include "ambient/DockContent.h"

#include <QLocale>

#include <cmath>

namespace {

const QColor &orange()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.58f, 0.24f);
    return color;
}

} // namespace

double DockContent::rate() const
{
    switch (animation) {
    case Animation::countdown: return 2;
    case Animation::still: return 0;
    case Animation::pulse:
    case Animation::playing: return 8;
    }
    return 0;
}

QString DockContent::key() const
{
    // A countdown's value stays out of the key, so a passing second does not count as new content,
    // while a change of track does.
    return label + QLatin1Char('|') + QString::number(rate(), 'f', 1) + QLatin1Char('|')
        + (animation == Animation::playing ? value : QString());
}

DockContent dockContent(const DockInputs &inputs)
{
    const CountdownTimer *first = nullptr;
    for (const CountdownTimer &timer : inputs.timers) {
        if (timer.endsAt && (!first || *timer.endsAt < *first->endsAt))
            first = &timer;
    }
    if (first) {
        const double t = std::max(0.0, inputs.now.msecsTo(*first->endsAt) / 1000.0);
        // Rounding up keeps a second on show until it is over, and the 1e-9 absorbs float noise.
        // With 89.2 s left, s is 90 and the text "1:30"; from 3600 on it is hours and minutes, so
        // 5400 also reads "1:30".
        const qint64 s = static_cast<qint64>(std::ceil(t - 1e-9));
        const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        DockContent content;
        content.value = s < 3600 ? QString::number(s / 60) + QLatin1Char(':') + two(s % 60)
                                 : QString::number(s / 3600) + QLatin1Char(':') + two((s % 3600) / 60);
        content.label = first->title.isEmpty() ? QStringLiteral("TIMER") : first->title.toUpper();
        content.color = orange();
        content.animation = DockContent::Animation::countdown;
        // The floor of one second keeps a zero duration from dividing by zero.
        content.left = t / std::max(first->duration, 1.0);
        return content;
    }
    if (inputs.meeting) {
        return {QStringLiteral("MEETING"), inputs.meetingCountdown.toUpper(), QColor::fromRgbF(0.25f, 0.56f, 1.0f),
                DockContent::Animation::pulse, 0};
    }
    if (inputs.mediaOn && inputs.track && inputs.track->isPlaying) {
        QStringList parts;
        for (const QString &part : {inputs.track->title, inputs.track->artist}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        return {QStringLiteral("PLAYING"), parts.join(QStringLiteral(" \u00B7 ")).toUpper(),
                inputs.tint.value_or(orange()), DockContent::Animation::playing, 0};
    }
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = inputs.now.toLocalTime();
    return {english.toString(local, QStringLiteral("dddd")).toUpper(),
            english.toString(local, QStringLiteral("MMM d")).toUpper(), orange(), DockContent::Animation::still, 0};
}
