#pragma once

#include <QByteArray>
#include <QString>

// Talking to the team chat with the talk key: what a spoken answer means, what of a reply is read
// aloud, and the chime that ends a request.
class HandsFree
{
public:
    enum class Answer { none, allow, deny };

    // Up to five words; a deny word wins over an allow word. English and Turkish.
    static Answer parseAnswer(const QString &text);
    // The first two sentences outside code fences and "files:" lines, without Markdown marks,
    // at most 240 characters and "…".
    static QString speakable(const QString &text);
    // The done chime as a 16-bit mono WAV file at 22,050 Hz: two bell tones, peak at 0.6.
    static const QByteArray &chimeWav();
};
