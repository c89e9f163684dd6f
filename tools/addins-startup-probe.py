"""The program's start-up on the sample base, timed from its start to the window titled with
the base and to the individuals' row of the main tree, cold and warm in turns: cold with a
new settings folder, so that each of the three plug-ins is first loaded in the helper;
warm with the settings folder of an earlier start, whose record of the plug-ins that
loaded well spares the helper. Under the GUI kit:

    bash ../shared/tools/gui/run.sh tools/addins-startup-probe.py [RUNS]

Prints each launch and the medians; the times include the program reaching the
accessibility bus, so they are an upper bound of what a user waits.
"""
import os
import statistics
import sys
import tempfile

import ombrelgui as g
import probe_kit as kit

runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
STEP = 0.01
ROW = "Individus < 3 >"


def launch(base, settings):
    return kit.timed_launch(base, ROW, settings=settings, step=STEP)


c = g.Checks()
try:
    base = g.sample_base()
    warm_settings = tempfile.mkdtemp(prefix="settings-warm-", dir=g.OUT)
    # The first start fills the record; the warm starts read it.
    launch(base, warm_settings)
    record = os.path.join(warm_settings, "Ombrel.addins")
    c.check(os.path.isfile(record), "the first start-up records the plug-ins that loaded well", record)
    if os.path.isfile(record):
        with open(record, encoding="utf-8") as f:
            lines = [line for line in f if line.strip() and not line.startswith("#")]
        c.check(len(lines) == 3, "the record holds the three plug-ins", "".join(lines))
    colds, warms = [], []
    for i in range(runs):
        cold = launch(base, tempfile.mkdtemp(prefix="settings-cold-", dir=g.OUT))
        warm = launch(base, warm_settings)
        colds.append(cold)
        warms.append(warm)
        c.info(f"launch {i + 1}: cold window {cold[0]:.3f} s, row {cold[1]:.3f} s; "
               f"warm window {warm[0]:.3f} s, row {warm[1]:.3f} s")
        for kind, (_, _, log) in (("cold", cold), ("warm", warm)):
            c.check("not connected" not in log and "is no plug-in" not in log,
                    f"launch {i + 1} ({kind}) connects every plug-in", log[-400:])
    for kind, times in (("cold", colds), ("warm", warms)):
        shown = statistics.median(t[0] for t in times)
        counted = statistics.median(t[1] for t in times)
        print(f"{kind}: median of {runs}: window titled with the base {shown:.3f} s; {ROW!r} {counted:.3f} s; "
              f"load {os.getloadavg()[0]:.1f}")
except g.GuiError as e:
    c.check(False, "the program showed the base", str(e))
c.finish()
