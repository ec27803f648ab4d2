#include "command/SecretShapes.h"

#include <QRegularExpression>

namespace SecretShapes {

bool looksLikeToken(QStringView text)
{
    // Prefixes short enough that the run after them may be under 20 characters.
    for (const char *prefix : {"ghp_", "gho_", "ghu_", "ghs_", "ghr_", "github_pat_", "glpat-", "xoxb-", "xoxp-", "xoxa-",
                               "xapp-", "sk_live_", "rk_live_", "npm_", "pypi-", "hf_", "AKIA", "ASIA", "AIza"}) {
        for (qsizetype at = text.indexOf(QLatin1String(prefix)); at >= 0; at = text.indexOf(QLatin1String(prefix), at + 1)) {
            if (at > 0 && text.at(at - 1).isLetterOrNumber())
                continue;
            // Then at least 12 characters of the token's own, a digit among them.
            qsizetype end = at + qsizetype(qstrlen(prefix));
            bool digit = false;
            for (; end < text.size() && text.at(end).unicode() < 128
                   && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_') || text.at(end) == QLatin1Char('-'));
                 ++end)
                digit = digit || text.at(end).isDigit();
            if (digit && end - at - qsizetype(qstrlen(prefix)) >= 12)
                return true;
        }
    }
    qsizetype run = 0;
    bool letter = false;
    bool digit = false;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text.at(i) : QChar();
        const bool ascii = c.unicode() < 128;
        if (ascii && c.isLetter()) {
            letter = true;
            ++run;
        } else if (ascii && c.isDigit()) {
            digit = true;
            ++run;
        } else {
            if (run >= 20 && letter && digit)
                return true;
            run = 0;
            letter = digit = false;
        }
    }
    return false;
}

bool hasUserInUrl(QStringView text)
{
    static const QRegularExpression withUser(QStringLiteral(R"([a-z][a-z0-9+.-]*://[^/\s"'@]+@)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return withUser.match(text.toString()).hasMatch();
}

} // namespace SecretShapes
