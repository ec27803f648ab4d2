/*
 * Asks ICU for currency codes, names and symbols. Both lookups go through icuName, which gives
 * nothing when ICU has no text of its own; currencyDisplayName passes that on, while
 * currencySymbol falls back to the code as the caller wrote it.
 */
#include "platform/CurrencyNames.h"

#include <unicode/ucurr.h>
#include <unicode/uenum.h>

namespace {

std::optional<QString> icuName(const QString &code, const QString &locale, UCurrNameStyle style)
{
    if (code.size() != 3)
        return std::nullopt;
    const std::u16string iso = code.toUpper().toStdU16String();
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoice = false;
    int32_t length = 0;
    const QByteArray localeName = QString(locale).replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    const UChar *name = ucurr_getName(iso.c_str(), localeName.constData(), style, &isChoice, &length, &status);
    // ICU signals a fallback to default data with a warning, which U_FAILURE doesn't count as a
    // failure, so it is tested by itself.
    if (U_FAILURE(status) || !name || status == U_USING_DEFAULT_WARNING)
        return std::nullopt;
    const QString text = QString::fromUtf16(name, length);
    // For a currency it can't name, ICU hands back the code: "xyz" giving "XYZ" counts as no name.
    if (text.isEmpty() || text == code.toUpper())
        return std::nullopt;
    return text;
}

} // namespace

QStringList commonCurrencyCodes()
{
    QStringList codes;
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *list = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
    if (U_FAILURE(status) || !list)
        return codes;
    while (true) {
        int32_t length = 0;
        const char *code = uenum_next(list, &length, &status);
        if (U_FAILURE(status) || !code)
            break;
        codes.append(QString::fromLatin1(code, length));
    }
    uenum_close(list);
    return codes;
}

std::optional<QString> currencyDisplayName(const QString &code, const QString &language)
{
    return icuName(code, language, UCURR_LONG_NAME);
}

QString currencySymbol(const QString &code, const QString &localeName)
{
    return icuName(code, localeName, UCURR_SYMBOL_NAME).value_or(code);
}
