#pragma once

#include "store/RawEnum.h"

#include <QString>

// The main window's pages, one shown at a time; stored by raw value under "windowPage".
class WindowPage final : public RawEnum<WindowPage>
{
public:
    enum Value : quint8 { settings, customize, features, ai, archive, translate };
    static constexpr int count = 6;

    constexpr WindowPage() = default;
    constexpr WindowPage(Value value) : m_value(value) {} // NOLINT: a case is a page
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    // The window's title line for the page ("Customize Notch").
    QString title() const;

    // The stored page, or settings for anything that is not a raw value (letter case counts).
    static WindowPage stored(const std::optional<QString> &raw);

    static inline const QString defaultsKey = QStringLiteral("windowPage");

private:
    Value m_value = settings;
};
