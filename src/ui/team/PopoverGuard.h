#pragma once

// Buttons that open a popover and close it when pressed again: the click that closes a popover
// from outside lands on the button too, so no guarded popover reopens within 0.3 s of any
// guarded popover closing.
namespace PopoverGuard {

bool popoverShown(const bool &shown);
// The setter the popover's own closing goes through.
void setPopoverShown(bool &shown, bool value);
void togglePopover(bool &shown);

} // namespace PopoverGuard
