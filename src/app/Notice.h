#pragma once

#include <QList>
#include <QString>

#include <optional>

// A one-line message on the closed notch: a toast that ends by itself, or an alert that stays
// until the notch opens.
struct Notice final
{
    enum class Tone { normal, attention, success };

    QString text;
    Tone tone = Tone::normal;
    // A system symbol name drawn before the text; toasts carry none.
    std::optional<QString> symbol;

    friend bool operator==(const Notice &, const Notice &) = default;
};

// The notice to draw now: the toast while one shows; else the newest alert, its text followed by
// "  +" and the number of the others when more than one waits; else nothing.
std::optional<Notice> currentNotice(const std::optional<Notice> &toast, const QList<Notice> &alerts);
