"""The program launched on a large base, timed from its start to the base opened: the
window titled with the base, then the individuals' row of the main tree with their count.
Beside it, SQLite alone opening the same file and counting the individuals, and the launch
on the sample base, in turns. Run by tools/launch-1m.sh under the GUI kit:

    bash ../shared/tools/gui/run.sh tools/launch-probe.py BASE.obx COUNT [RUNS]

Prints each launch and the medians; the time includes the program reaching the
accessibility bus, so it is an upper bound of what a user waits.
"""
import os
import sqlite3
import statistics
import sys
import time

import ombrelgui as g
import probe_kit as kit

base, count = sys.argv[1], int(sys.argv[2])
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
row = f"Individus < {count} >"
STEP = 0.01


def launch(base, row):
    shown, counted, _ = kit.timed_launch(base, row, step=STEP)
    return shown, counted


def raw_open_and_count():
    start = time.monotonic()
    # The text columns' collation must exist for SQLite to use their indexes; counting
    # does not depend on its order.
    con = sqlite3.connect(f"file:{base}?mode=ro", uri=True)
    con.create_collation("JETTEXT", lambda a, b: (a.casefold() > b.casefold()) - (a.casefold() < b.casefold()))
    found = con.execute('SELECT count(*) FROM "Individus"').fetchone()[0]
    con.close()
    elapsed = time.monotonic() - start
    if found != count:
        sys.exit(f"the base holds {found} individuals, not {count}")
    return elapsed


c = g.Checks()
try:
    sample = g.sample_base()
    launches = []
    samples = []
    raws = []
    for i in range(runs):
        shown, counted = launch(base, row)
        raw = raw_open_and_count()
        _, small = launch(sample, "Individus < 3 >")
        launches.append((shown, counted))
        raws.append(raw)
        samples.append(small)
        c.info(f"launch {i + 1}: window {shown:.3f} s, {row!r} {counted:.3f} s; raw SQLite open + count "
               f"{raw:.3f} s; sample base {small:.3f} s")
    shown = statistics.median(s for s, _ in launches)
    counted = statistics.median(n for _, n in launches)
    raw = statistics.median(raws)
    small = statistics.median(samples)
    print(f"median of {runs}: window titled with the base {shown:.3f} s; {row!r} {counted:.3f} s; "
          f"raw SQLite open + count {raw:.3f} s; sample base {small:.3f} s; load {os.getloadavg()[0]:.1f}")
    c.check(counted < 1.0, "the base is opened with its individuals counted in under 1 s", f"{counted:.3f} s")
    c.check(counted <= 1.5 * small + raw, "within 1.5 times the sample base's launch plus raw SQLite's open and count",
            f"{counted:.3f} s against {1.5 * small + raw:.3f} s")
except g.GuiError as e:
    c.check(False, "the program showed the base", str(e))
c.finish()
