/* A step of a confined run that the kernel refuses, for the processes of one run: preloaded, it
 * makes the call that OMBREL_FAILING_CALL names fail with EPERM, as a kernel or a security
 * module that does not allow it would. "setns-user" and "setns-mount" are the joins of a user and
 * of a mount namespace, "mount" every mount. Of the app's processes only the watcher of secrets
 * made during a run makes these calls; bubblewrap gets an environment of its own, without this.
 * Written in C so that a sanitized tree's flags stay out of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>

static int failing(const char *call)
{
    const char *named = getenv("OMBREL_FAILING_CALL");
    return named && strcmp(named, call) == 0;
}

int setns(int fd, int nstype)
{
    static int (*real)(int, int);
    if (!real)
        real = (int (*)(int, int))dlsym(RTLD_NEXT, "setns");
    if ((nstype == CLONE_NEWUSER && failing("setns-user")) || (nstype == CLONE_NEWNS && failing("setns-mount"))) {
        errno = EPERM;
        return -1;
    }
    return real(fd, nstype);
}

int mount(const char *source, const char *target, const char *type, unsigned long flags, const void *data)
{
    static int (*real)(const char *, const char *, const char *, unsigned long, const void *);
    if (!real)
        real = (int (*)(const char *, const char *, const char *, unsigned long, const void *))dlsym(RTLD_NEXT, "mount");
    if (failing("mount")) {
        errno = EPERM;
        return -1;
    }
    return real(source, target, type, flags, data);
}
