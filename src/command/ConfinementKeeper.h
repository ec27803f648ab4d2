#pragma once

#include "command/BuildLayer.h"

#include <optional>
#include <sys/types.h>
#include <vector>

// The run's keeper: a process of its own session that starts bubblewrap and adopts whatever of
// the run outlives its parent. It ends the whole run when the run closes its end of `alive` or
// dies, and takes a build's layer away should the run's parent have ended before it. Its exit
// code is the run's. Everything it uses is made before the fork.
namespace ConfinementKeeper {

// The keeper's ends of the run's pipes and locks.
struct Ends final
{
    int go = -1;      // reads 'g' once it is in the run's group (it lets go of `place` then), 'p' to keep it
    int alive = -1;   // reads: closed when the run must end
    int ready = -1;   // writes one byte once bubblewrap has started
    int hold = -1;    // bubblewrap's block pipe, held open until nothing of the run is left
    int out = -1;     // bubblewrap's standard output
    int err = -1;     // and its errors
    int info = -1;    // where bubblewrap tells its first process (3 there)
    int block = -1;   // what bubblewrap waits on before it starts the command (4 there)
    int place = -1;   // the run's place among the runs at once
};

struct Keeper final
{
    // bubblewrap's program and arguments, and its environment, each ended by a null.
    std::vector<char *> argv;
    std::vector<char *> envp;
    // A build's layer (its lock held here too, so no other build takes it for one left behind),
    // and the run's parent, which carries it when it outlives the keeper.
    std::optional<BuildLayer::Layer> layer;
    pid_t parent = 0;
    // The run's own ends of its pipes, closed at once in the keeper.
    std::vector<int> closed;
    Ends ends;
};

[[noreturn]] void keep(Keeper &keeper);

} // namespace ConfinementKeeper
