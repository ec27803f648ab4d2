#pragma once

#include "agents/ChatProvider.h"

// Opens the provider's download page (settings may change it) in the browser; a page that is
// not a web address is not opened.
void openDownloadPage(ChatProvider provider);
