/*
 * Looks up each window page's stored name and title in one table, and turns a stored name back
 * into a page.
 */
#include "vocabulary/WindowPage.h"

namespace {

struct PageInfo
{
    const char *raw;
    const char *title;
};

// Indexed by WindowPage::Value, so the rows must keep the enum's order.
const PageInfo kPages[WindowPage::count] = {
    {"settings", "Settings"}, {"customize", "Customize Notch"}, {"features", "Features"},
    {"ai", "AI"},             {"archive", "Archive"},           {"translate", "Translate"},
};

} // namespace

QString WindowPage::rawValue() const
{
    return QString::fromLatin1(kPages[m_value].raw);
}

QString WindowPage::title() const
{
    return QString::fromLatin1(kPages[m_value].title);
}

WindowPage WindowPage::stored(const std::optional<QString> &raw)
{
    if (!raw)
        return settings;
    return fromRawValue(*raw).value_or(WindowPage(settings));
}
