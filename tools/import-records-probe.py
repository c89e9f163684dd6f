"""The import of individuals, identifications, herbarium specimens, inventories, images,
observations and collections on the real program, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/importrecords \\
        bash ../shared/tools/gui/run.sh tools/import-records-probe.py

The older base of the import tests is written as a Jet file by make_krx_records; "Importer
une base KRX" on the sample base shows the report with each table's counts, then the
reopened base shows its modules with their counts, and the individuals' list opens an
imported individual in a record editor with the records hung below it. Each window is
photographed in GUI_OUT; the checks print PASS or FAIL lines.
"""
import os
import subprocess
import time

import ombrelgui as g
from probe_kit import numbered_shots, whole_text

c = g.Checks()
shot = numbered_shots(c)


bin_dir = os.environ.get("OMBREL_BIN", "build/release/bin")
older = os.path.join(g.OUT, "Ancienne.mdb")
subprocess.run([os.path.join(bin_dir, "make_krx_records"), older], check=True)
demo = g.sample_base()
prog = g.start(demo)
try:
    win = prog.wait_window("Ombrelys - Demo")
    g.menu(win, "Fichier/Importer une base KRX")
    dialog = prog.wait_window(role="dialog")
    g.type_text(older, g.find(dialog, role="text", showing=True))
    g.key("Return")
    box = prog.message_box(timeout=30)
    g.press(box["node"], "Yes|Oui")

    report = g.wait(lambda: next((b for b in [prog.message_box(timeout=60)] if "Continuer ?" not in b["text"]), None), 60, "the report")
    shot("report")
    text = whole_text(report, c)
    shot("report-details")
    c.info("report:\n" + text)
    for line in ["Individus : 4 lignes lues, 4 ajoutées, 0 refusées, 0 retirées",
                 "Herbiers : 7 lignes lues, 6 ajoutées, 1 refusées, 2 retirées",
                 "Déterminations : 7 lignes lues, 7 ajoutées, 0 refusées, 3 retirées",
                 "Inventaires : 7 lignes lues, 5 ajoutées, 2 refusées, 2 retirées",
                 "Images : ligne n° 303 retirée, ID Photographe 9 sans correspondance dans Collecteurs",
                 "Collections : 7 lignes lues, 5 ajoutées, 2 refusées, 3 retirées",
                 "Collections : ligne refusée, ID Observation n° 304"]:
        c.check(line in text, f"the report holds {line!r}")
    g.press(report["node"], "OK")
    prog.wait_closed(role="alert", timeout=20)

    win = prog.wait_window("Ombrelys - Demo")
    tree = g.find(win, role="tree")
    rows = g.wait(lambda: [r[1] for r in g.tree_items(tree)] or None, 20, "the tree of the reopened base")
    shot("reopened")
    c.info(f"tree: {rows}")
    for node in ["Individus < 4 >", "Déterminations < 4 >", "Herbiers < 4 >", "Inventaires < 3 >", "Images < 1 >",
                 "Collections < 2 >", "Observations < 7 >"]:
        c.check(node in rows, f"the reopened base shows {node!r}", str(rows))

    g.double_click(g.find(tree, role="table cell", name=r"Individus < 4 >"))
    listing = g.wait(lambda: next((w for w in g.subwindows(win) if w.name == "Base < Individus >"), None), 20, "the individuals' list")
    time.sleep(1)
    shot("individuals")
    # The individual at Saint-Élie with code A1: the older individual 50.
    g.double_click(g.find(listing, name="Saint-Élie", showing=True, timeout=10))
    time.sleep(3)
    shot("record-editor")
    c.info("windows: " + ", ".join(w.name for w in g.subwindows(win)))
    editor = next((w for w in g.subwindows(win) if w.name.startswith("Propriétés < Individu")), None)
    c.check(editor is not None, "a record editor opens on the individual")
    if editor is not None:
        trees = g.find_all(editor, role="tree", showing=True)
        items = [r[1] for t in trees for r in g.tree_items(t)]
        c.info(f"the editor's tree: {items}")
        for part in ["Individu: Phanérophyte, Saint-Élie -<A1>", "Détermination: Fabaceae  (KX, Mars 1998)", "Herbier: KX - 1001", "Image: ",
                     "Observation: KX - 04 mai 2001", "Référence: Saint-Élie -<A1>", "Référence: Paracou -<A2>"]:
            c.check(any(part in i for i in items), f"the editor's tree shows {part!r}", str(items))
except g.GuiError as e:
    c.check(False, "the probe ran to its end", str(e))
    shot("failure")
finally:
    code = prog.close()
c.check(code == 0, "the program quits with exit code 0", f"exit code {code}")
c.finish()
