#pragma once

// Starts this executable as the app, detached and with no command word; a running app takes
// that as a reopen and shows the notch.
void startAppDetached();
