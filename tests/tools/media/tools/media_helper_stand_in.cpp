// Stands in for the app and its media helpers, for the sweep of stale helpers:
//   media_helper_stand_in media-helper …   waits to be ended, as a helper does
//   media_helper_stand_in app              starts a helper of its own, prints its pid and waits
// Either ends by itself after a minute, so nothing outlives a test that failed.

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

[[noreturn]] void waitToBeEnded()
{
    ::alarm(60);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "media-helper") == 0)
        waitToBeEnded();
    if (std::strcmp(mode, "app") != 0)
        return 2;
    // The helper runs this very executable, as the app's does.
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    const pid_t app = ::getpid();
    const pid_t helper = ::fork();
    if (helper < 0)
        return 1;
    if (helper == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != app)
            _exit(1);
        char word[] = "media-helper";
        char stream[] = "stream";
        char *arguments[] = {self, word, stream, nullptr};
        // Marked as the app marks its helper.
        ::putenv(const_cast<char *>("OMBREL_APP_MEDIA_HELPER=1"));
        ::execv(self, arguments);
        _exit(127);
    }
    std::printf("%d\n", int(helper));
    std::fflush(stdout);
    waitToBeEnded();
}
