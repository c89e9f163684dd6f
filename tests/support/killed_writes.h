#pragma once

// Kills a write of the program (SIGKILL, as kill -9 does) at random moments, again and
// again, and checks the base each kill leaves behind: a write of several statements must
// reach the file whole or not at all.
//
// The test program plays both parts. KillRepeatedly, called by a test, starts that same
// test again in child processes (the test program itself, filtered to the test), each
// on a fresh copy of the seed base. In a child the call opens the copy, runs the write
// and ends the process there; in the test it returns once every child is done.
//
// A step of the write is a statement the engine begins or a row it writes, on any
// connection opened after the child started. A first child runs the write to its end
// and counts its steps; each later child is killed at a step drawn at random, one in
// each of `kills` equal stretches of the write, so that the kills fall early, in the
// middle and late. Every copy must then pass the engine's integrity check and read, by
// `state`, either as the seed does or as the unkilled write leaves it. A failure names
// the step and the random seed; OMBREL_KILLED_SEED set to that seed draws the same steps.

#include <functional>

#include <QString>

namespace support {

struct KilledWrite
{
    // In the test: makes the base the write starts from and answers its path. The base
    // may stay open, as long as no write is going on.
    std::function<QString()> seed;
    // In a child: sets the program on the copy of the base at the path. Not counted.
    std::function<void(const QString& base)> open;
    // In a child: the write that is counted and killed.
    std::function<void()> write;
    // In the test: what must be all or nothing, read from a copy (counts, names, links),
    // with the copy closed again before it answers.
    std::function<QString(const QString& base)> state;
};

// Runs the write once to its end and `kills` times killed, as described above.
void KillRepeatedly(const KilledWrite& write, int kills);

} // namespace support
