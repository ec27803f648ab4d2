/* A disk that does not answer, for a process of its own (a command, a tool server's child):
 * preloaded, it holds every fsync of a file under OMBREL_STUCK_FOLDER until the file named by
 * OMBREL_STUCK_UNTIL exists, as a write to a hung network or USB disk waits for it. Written in C
 * so that a sanitized tree's flags stay out of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int underStuckFolder(int fd)
{
    const char *folder = getenv("OMBREL_STUCK_FOLDER");
    if (!folder || !*folder)
        return 0;
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return 0;
    target[length] = '\0';
    const size_t folderLength = strlen(folder);
    return strncmp(target, folder, folderLength) == 0 && target[folderLength] == '/';
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char *until = getenv("OMBREL_STUCK_UNTIL");
    if (until && underStuckFolder(fd)) {
        const struct timespec moment = {0, 20 * 1000 * 1000};
        while (access(until, F_OK) != 0)
            nanosleep(&moment, NULL);
    }
    return real(fd);
}
