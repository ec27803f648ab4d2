/*
 * Turns key codes, modifier flags and single characters into X keysyms. Key codes go through a
 * fixed table, flags become a list of keys to hold, and characters are computed, so the three
 * functions work independently and keep no state beyond a lookup built once.
 */
#include "platform/KeySymbols.h"

#include <QHash>

namespace {

struct Pair
{
    std::uint16_t code;
    std::uint32_t keysym;
};

// Letters, digits and punctuation are their own Latin-1 keysyms; the rest are X's function keys.
constexpr Pair kKeys[] = {
    {0, 'a'}, {1, 's'}, {2, 'd'}, {3, 'f'}, {4, 'h'}, {5, 'g'}, {6, 'z'}, {7, 'x'}, {8, 'c'}, {9, 'v'},
    {11, 'b'}, {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'}, {16, 'y'}, {17, 't'}, {18, '1'}, {19, '2'},
    {20, '3'}, {21, '4'}, {22, '6'}, {23, '5'}, {24, '='}, {25, '9'}, {26, '7'}, {27, '-'}, {28, '8'},
    {29, '0'}, {30, ']'}, {31, 'o'}, {32, 'u'}, {33, '['}, {34, 'i'}, {35, 'p'}, {37, 'l'}, {38, 'j'},
    {39, '\''}, {40, 'k'}, {41, ';'}, {42, '\\'}, {43, ','}, {44, '/'}, {45, 'n'}, {46, 'm'}, {47, '.'},
    {50, '`'},
    {36, 0xff0d},  // Return
    {48, 0xff09},  // Tab
    {49, 0x0020},  // space
    {51, 0xff08},  // BackSpace
    {53, 0xff1b},  // Escape
    {117, 0xffff}, // Delete
    {115, 0xff50}, // Home
    {119, 0xff57}, // End
    {116, 0xff55}, // Page_Up
    {121, 0xff56}, // Page_Down
    {123, 0xff51}, // Left
    {124, 0xff53}, // Right
    {125, 0xff54}, // Down
    {126, 0xff52}, // Up
    {122, 0xffbe}, {120, 0xffbf}, {99, 0xffc0}, {118, 0xffc1}, {96, 0xffc2}, {97, 0xffc3}, // F1-F6
    {98, 0xffc4}, {100, 0xffc5}, {101, 0xffc6}, {109, 0xffc7}, {103, 0xffc8}, {111, 0xffc9}, // F7-F12
};

constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint32_t kShiftL = 0xffe1;

} // namespace

namespace KeySymbols {

std::optional<std::uint32_t> keysym(std::uint16_t keyCode)
{
    // Built on the first call, which C++ makes thread-safe, and only read after that.
    static const QHash<std::uint16_t, std::uint32_t> table = [] {
        QHash<std::uint16_t, std::uint32_t> t;
        for (const Pair &p : kKeys)
            t.insert(p.code, p.keysym);
        return t;
    }();
    const auto it = table.find(keyCode);
    // Code 0 is a real key ('a'), so a missing code such as 10 has to be an empty optional rather
    // than a zero.
    if (it == table.end())
        return std::nullopt;
    return *it;
}

QList<std::uint32_t> modifiers(std::uint32_t flags)
{
    QList<std::uint32_t> keys;
    // One test for both flags keeps Control from being listed twice. Flags 0x120000 (Command and
    // Shift) give 0xffe3, then 0xffe1.
    if (flags & (commandFlag | controlFlag))
        keys.append(kControlL);
    if (flags & optionFlag)
        keys.append(kAltL);
    if (flags & shiftFlag)
        keys.append(kShiftL);
    return keys;
}

std::uint32_t forCodePoint(char32_t codePoint)
{
    // These characters stand for keys and must be caught before the Unicode fallback. Each call
    // sees one code point, so "\r\n" typed character by character gives Return twice.
    switch (codePoint) {
    case U'\n':
    case U'\r':
        return 0xff0d;
    case U'\t':
        return 0xff09;
    case U'\b':
        return 0xff08;
    default:
        break;
    }
    // Latin-1's printable characters are their own keysyms; every other character has the
    // Unicode keysym range.
    if ((codePoint >= 0x20 && codePoint <= 0x7e) || (codePoint >= 0xa0 && codePoint <= 0xff))
        return codePoint;
    // The euro sign, U+20AC, becomes 0x010020ac.
    return 0x01000000u | static_cast<std::uint32_t>(codePoint);
}

} // namespace KeySymbols
