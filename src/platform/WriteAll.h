#pragma once

#include <QByteArray>

// Writes all of `bytes` to the open descriptor `fd`, again after a signal or a short write;
// false when the descriptor refuses them.
bool writeAll(int fd, const QByteArray &bytes);
