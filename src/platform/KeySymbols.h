#pragma once

#include <QList>

#include <cstdint>
#include <optional>

// The one table between the key codes agents' key names stand for (the ANSI key positions the
// screen tools name keys by) and the keysyms this desktop posts.
namespace KeySymbols {

// Modifier flags as the screen tools gather them.
inline constexpr std::uint32_t commandFlag = 0x100000;
inline constexpr std::uint32_t controlFlag = 0x40000;
inline constexpr std::uint32_t optionFlag = 0x80000;
inline constexpr std::uint32_t shiftFlag = 0x20000;

inline constexpr std::uint32_t escape = 0xff1b;

// The keysym of a key code, or nothing for a code the table lacks.
std::optional<std::uint32_t> keysym(std::uint16_t keyCode);
// The modifier keys to hold for the flags, in pressing order: Command and Control both hold
// Control (the desktop's shortcuts are on Control), Option holds Alt, then Shift.
QList<std::uint32_t> modifiers(std::uint32_t flags);
// The keysym of one Unicode code point, as typing it needs.
std::uint32_t forCodePoint(char32_t codePoint);

} // namespace KeySymbols
