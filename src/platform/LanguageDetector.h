#pragma once

#include <QString>

#include <optional>

// The language of a text, as CLD2 reads it: a two-letter code ("zh-TW" for Traditional
// Chinese), with its confidence between 0 and 1; nothing when it cannot tell, or when CLD2's
// library (opened at the first text read; see platform/AppLibrary.h) can't be loaded.
struct DetectedLanguage
{
    QString code;
    double confidence = 0;
};

std::optional<DetectedLanguage> detectLanguage(const QString &text);

// The library's entry, which detectLanguage calls.
extern "C" __attribute__((visibility("default"))) std::optional<DetectedLanguage> ombrel_detect_language(const QString &text);
