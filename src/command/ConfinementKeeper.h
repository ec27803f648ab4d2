#pragma once

#include <QByteArray>

#include <sys/types.h>
#include <vector>

// The run's keeper: a process of its own session, forked before anything is made in the
// person's folder, that makes the placeholders, starts bubblewrap and adopts whatever of the
// run outlives its parent. It ends the whole run when the run closes its end of `alive` or
// dies, and takes the placeholders away once nothing of the run is left. Its exit code is the
// run's. Everything it uses is made before the fork.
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
    int removal = -1; // the places lock, its own description, taken alone to take placeholders away
};

// A missing protected place whose bind stands at `option` in the arguments (its option word).
struct Missing final
{
    QByteArray path;
    bool folder = false;
    qsizetype option = 0;
};

// An empty folder or file made to hold a missing protected place for one build, and known again
// by its inode when it is taken away.
struct Placeholder final
{
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
    bool folder = false;
};

struct Keeper final
{
    // bubblewrap's program and arguments, and its environment, each ended by a null.
    std::vector<char *> argv;
    std::vector<char *> envp;
    std::vector<Missing> missing;
    std::vector<Placeholder> made;
    // The run's own ends of its pipes, closed at once in the keeper.
    std::vector<int> closed;
    Ends ends;
};

[[noreturn]] void keep(Keeper &keeper);

} // namespace ConfinementKeeper
