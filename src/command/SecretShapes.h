#pragma once

#include <QStringView>

// What a secret looks like in a text of its own, whatever it is called: for values let through
// by their name, where a name alone proves nothing.
namespace SecretShapes {

// A word shaped like a token: a run of 20 or more letters and digits holding both ("ghp_…",
// "glpat-…", an access key, a hex digest), or one of the prefixes the common hosts give theirs.
bool looksLikeToken(QStringView text);

// A URL that carries a user, and so often a password or token: "https://me:tok@host".
bool hasUserInUrl(QStringView text);

} // namespace SecretShapes
