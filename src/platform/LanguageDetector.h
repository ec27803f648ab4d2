#pragma once

#include <QString>

#include <optional>

// The language of a text, as CLD2 reads it: a two-letter code ("zh-TW" for Traditional
// Chinese), with its confidence between 0 and 1; nothing when it cannot tell.
struct DetectedLanguage
{
    QString code;
    double confidence = 0;
};

std::optional<DetectedLanguage> detectLanguage(const QString &text);
