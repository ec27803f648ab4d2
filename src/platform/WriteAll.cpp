/*
 * Loops over POSIX write until nothing is left; empty input succeeds without a call.
 */
#include "platform/WriteAll.h"

#include <cerrno>

#include <unistd.h>

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // After 4 of 10 bytes, the next round offers the last 6.
        data += n;
        left -= n;
    }
    return true;
}
