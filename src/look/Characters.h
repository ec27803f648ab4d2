#pragma once

#include <QString>

// The characters a person sees (grapheme clusters): an emoji with its modifiers, or a letter
// with its accents, counts once.
int characterCount(const QString &text);
