#pragma once

// Qt's own messages (its plugins' warnings among them) go out as log lines too, with the app's
// "Ombrel: " prefix, instead of bare on standard error.
void logQtMessages();
