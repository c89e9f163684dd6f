"""The import of an older base on the real program, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/importgui \\
        bash ../shared/tools/gui/run.sh tools/import-probe.py

A small Jet file of the older layout is written by make_krx_base; "Importer une base KRX" on
the sample base asks the question, then shows the report, then the reopened base shows the
modules "Collections" and "Observations", the imported taxa and places. Each window is
photographed in GUI_OUT (01-....png and on); the checks print PASS or FAIL lines.
"""
import os
import subprocess
import time

import ombrelgui as g
from probe_kit import maximise, numbered_shots, subwindow, whole_text

c = g.Checks()
shot = numbered_shots(c)


def browse(win, tree, family):
    """Opens the browser of a family from the main tree; its own tree's rows."""
    g.double_click(g.find(tree, role="table cell", name=rf"{family} < \d+ >"))
    browser = subwindow(win, rf"Base < {family} >")
    maximise(browser)
    time.sleep(1)
    shot(f"browser-{family}")
    inner = g.find_all(browser, role="tree", showing=True)
    return [r[1] for t in inner for r in g.tree_items(t)]


bin_dir = os.environ.get("OMBREL_BIN", "build/release/bin")
older = os.path.join(g.OUT, "Ancienne.mdb")
subprocess.run([os.path.join(bin_dir, "make_krx_base"), older], check=True)
demo = g.sample_base()
prog = g.start(demo)
try:
    win = prog.wait_window("Ombrelys - Demo")
    g.menu(win, "Fichier/Importer une base KRX")
    dialog = prog.wait_window(role="dialog")
    g.type_text(older, g.find(dialog, role="text", showing=True))
    g.key("Return")

    box = prog.message_box(timeout=30)
    shot("question")
    c.check(box["title"] == "Ombrelys - Importation", "the question's title", box["title"])
    c.check("Le contenu de la base Demo.obx (données, requêtes, modèles et paramètres) sera remplacé par celui de Ancienne.mdb. Continuer ?"
            in box["text"], "the question names the base and the file", box["text"])
    g.press(box["node"], "Yes|Oui")

    # The report replaces the question.
    report = g.wait(lambda: next((b for b in [prog.message_box(timeout=60)] if "Continuer ?" not in b["text"]), None), 60, "the report")
    shot("report")
    text = whole_text(report, c)
    shot("report-details")
    c.info("report:\n" + text)
    for line in ["Taxons : 6 lignes lues, 6 ajoutées", "Collecteurs : 3 lignes lues, 2 ajoutées",
                 "Collecteurs : Botanistes n° 3 est un doublon de n° 1", "Localités : 5 lignes lues, 5 ajoutées"]:
        c.check(line in text, f"the report holds {line!r}")
    g.press(report["node"], "OK")
    prog.wait_closed(role="alert", timeout=20)

    win = prog.wait_window("Ombrelys - Demo")
    tree = g.find(win, role="tree")
    rows = g.wait(lambda: [r[1] for r in g.tree_items(tree)] or None, 20, "the tree of the reopened base")
    shot("reopened")
    c.info(f"tree: {rows}")
    for module in ["Collections", "Observations"]:
        c.check(any(r.startswith(module) for r in rows), f"the reopened base shows {module!r}", str(rows))

    places = browse(win, tree, "Localités")
    c.info(f"the locality browser: {places}")
    c.check(any("Brésil" in r for r in places), "the locality browser lists 'Brésil'", str(places))
    taxa = browse(win, tree, "Taxons")
    c.info(f"the taxon browser: {taxa}")
    c.check(any("Fabaceae" in r for r in taxa), "the taxon browser lists the family", str(taxa))
    # Down from the family to the genus and its species, each with its authors in the list.
    browser = subwindow(win, r"Base < Taxons >")
    for name, below in [("Fabaceae", "Inga"), ("Inga", "alba")]:
        g.double_click(g.find(browser, role="table cell", name=name, showing=True))
        cells = g.wait(lambda: [n.name for n in g.find_all(browser, role="table cell", showing=True)]
                       if g.find_all(browser, role="table cell", name=below, showing=True) else None, 10, f"{below!r} under {name!r}")
        shot(f"taxa-under-{name}")
        c.info(f"under {name}: {cells}")
    c.check("Willd." in cells and "Mart." in cells, "the species show their authors", str(cells))
except g.GuiError as e:
    c.check(False, "the probe ran to its end", str(e))
    shot("failure")
finally:
    code = prog.close()
c.check(code == 0, "the program quits with exit code 0", f"exit code {code}")
c.finish()
