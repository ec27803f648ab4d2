// The notch tool server from its start to the reply to `tools/list`, as a client sees it: the
// process is spawned, sent `initialize`, `notifications/initialized` and `tools/list` at once,
// and timed until the `tools/list` reply has arrived; then its input ends and it is waited for.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Filled by main() before the benchmarks run, because a benchmark function is handed nothing but
// its state. It must outlive every spawn: argv points straight into its bytes.
QByteArray g_dataDir;

// One message per line, so the newline ends each one. The middle message has no id and is a
// notification, which gets no reply under JSON-RPC; the replies to wait for carry id 1 and id 2.
const QByteArray kRequests =
    "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-03-26\","
    "\"capabilities\":{},\"clientInfo\":{\"name\":\"bench\",\"version\":\"1\"}}}\n"
    "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
    "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/list\"}\n";

void BM_ToolServerStartToToolsList(benchmark::State &state)
{
    for (auto _ : state) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child keeps just the copies on 0 and 1. If it inherited in[1], it would hold the
        // write end of its own input open and never see that input end.
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        char exe[] = OMBREL_EXE;
        char dataFlag[] = "-NotchDataDir";
        char mcp[] = "mcp";
        char *argv[] = {exe, dataFlag, g_dataDir.data(), mcp, nullptr};
        pid_t pid = 0;
        // The path is used as given, with no PATH search, and environ carries the variables main()
        // has set. Failure comes back as the return value, not through errno.
        const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
        // The child's two pipe ends are closed here as well. With out[1] still open in this
        // process, a server that exits early would leave the read below waiting forever.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (spawned != 0) {
            state.SkipWithError("could not start the server");
            return;
        }
        (void)!::write(in[1], kRequests.constData(), static_cast<size_t>(kRequests.size()));
        QByteArray reply;
        char buffer[65536];
        // A read may return part of a line or several lines, so the whole reply so far is
        // searched. The id must open a line, either after a newline or at the very start.
        while (!reply.contains("\n{\"id\":2,") && !reply.startsWith("{\"id\":2,")) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            reply.append(buffer, n);
        }
        // Shutdown is kept out of the measured time. Closing in[1] has to come before waitpid,
        // since the end of its input is what tells the server to finish.
        state.PauseTiming();
        ::close(in[1]);
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        state.ResumeTiming();
    }
}
// The work happens in another process, so this one's CPU time would show little of it; wall time
// is what counts.
BENCHMARK(BM_ToolServerStartToToolsList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Nothing here may touch the real home.
    for (const char *sub : {".config", ".local/share", "runtime", "data"})
        QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(sub));
    // The variables must be set before the first spawn, which copies the environment.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    g_dataDir = (home.path() + QStringLiteral("/data")).toUtf8();
    // Writing to a server that has already exited would otherwise kill the benchmark; ignored, the
    // write just returns an error.
    std::signal(SIGPIPE, SIG_IGN);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
