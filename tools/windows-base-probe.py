"""A base of the Windows version opened on the real program, run by hand (not by CI) with the
GUI kit, given the Jet file of such a base (its thumbnails' side file may lie beside it):

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/windows-base \\
        bash ../shared/tools/gui/run.sh tools/windows-base-probe.py /path/to/Demo.obx

The file is copied into GUI_OUT first. The program is started on it: the question is
answered Yes, the save dialog's proposed name is taken, the report is read and closed, and
the main window must show the new base with its modules. The rows the new base's rules
refused are listed as the report names them. The original must be unchanged.
Each window is photographed in GUI_OUT (01-....png and on).
"""
import hashlib
import os
import shutil
import sys

import ombrelgui as g
from probe_kit import numbered_shots, whole_text

c = g.Checks()
shot = numbered_shots(c)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


if len(sys.argv) != 2:
    sys.exit("usage: windows-base-probe.py JET_FILE")
source = sys.argv[1]
name = os.path.splitext(os.path.basename(source))[0]
jet = os.path.join(g.OUT, os.path.basename(source))
shutil.copyfile(source, jet)
side = os.path.splitext(source)[0] + ".obt"
if os.path.exists(side):
    shutil.copyfile(side, os.path.splitext(jet)[0] + ".obt")
before = digest(jet)
converted = os.path.join(g.OUT, f"{name} (converti).obx")

prog = g.start(jet)
try:
    box = prog.message_box(timeout=30)
    shot("question")
    c.check("version Windows" in box["text"] and len(box["buttons"]) == 2,
            "the program asks whether to convert the Windows base", f"{box['title']!r}: {box['text']!r}")
    g.press(box["node"], "Yes|Oui")

    dialog = prog.wait_window(role="dialog")
    shot("save-dialog")
    field = g.find(dialog, role="text", showing=True)
    proposed = g.text_of(field)
    c.check(proposed.endswith(f"{name} (converti).obx"), "the save dialog proposes the converted name", repr(proposed))
    g.key("Return")

    report = prog.message_box(timeout=60)
    shot("report")
    text = whole_text(report, c)
    c.check("La base est convertie" in text and "Individus :" in text, "the report gives the rows of each table", text[:200])
    # The rows the new base's rules refused, each with its table and key.
    for line in text.splitlines():
        if " : ligne " in line:
            c.info(f"report: {line}")
    g.press(report["node"], "OK")

    win = prog.wait_window(f"Ombrelys - {name} \\(converti\\)", timeout=60)
    rows = g.tree_items(g.find(win, role="tree"))
    shot("converted-base")
    texts = [r[1] for r in rows]
    c.check(any(t.startswith("Individus < ") and t != "Individus < 0 >" for t in texts),
            "the main tree shows the converted individuals", str(texts[:10]))
    c.check(os.path.exists(converted), "the new base lies beside the original", converted)
except g.GuiError as e:
    c.check(False, "the probe ran to its end", str(e))
    shot("failure")
finally:
    code = prog.close()
c.check(code == 0, "the program quits by 'Fichier/Quitter' with exit code 0", f"exit code {code}")
c.check(digest(jet) == before, "the original file is byte for byte as it was")
leftovers = [f for f in os.listdir(g.OUT) if f.startswith("ombrelys-conversion-")]
c.check(not leftovers, "no temporary file is left", str(leftovers))
c.finish()
