"""The structure editor's dialogs on the sample base, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/structgui \\
        bash ../shared/tools/gui/run.sh tools/structure-probe.py

The editor opened from "Fichier/Modifier la Base de données"; the module page of
"Individus", its "Appellation abrégée" edited in the "Générateur de code champs": a field
inserted by a double click in the picker, the example stepped to the next record, the
expression confirmed. Then "Fichier/Exporter la structure" to a name without extension
(Structure.obx is written, nothing is said), and to the open base itself (refused with a
message, the base still there). The editor is closed without saving. Each window is
photographed in GUI_OUT (01-....png and on).
"""
import os
import re
import sqlite3
import time

import ombrelgui as g
from probe_kit import message, numbered_shots

c = g.Checks()
shot = numbered_shots(c)


def export_to(editor, path):
    g.menu(editor, "Fichier/Exporter la structure")
    dialog = prog.wait_window(role="dialog")
    field = g.find(dialog, role="text", showing=True)
    g.click(field)
    g.key("ctrl+a")
    g.type_text(path)
    g.key("Return")


demo = g.sample_base()
prog = g.start(demo)
try:
    win = prog.wait_window("Ombrelys - Demo")
    g.menu(win, "Fichier/Modifier la Base de données")
    editor = prog.wait_window(re.escape("Ombrelys - Demo - < Structure >"))
    c.check(True, "the structure editor opens")
    tree = g.find(editor, role="tree")
    g.click(g.find(tree, role="table cell", name="Bases.*|Demo.*"))
    time.sleep(0.5)
    tables = g.find_all(editor, role="table", showing=True)
    listing = tables[0]
    g.click(g.find(listing, role="table cell", name="Individus"))
    time.sleep(0.5)
    shot("module-page")

    page = g.find_all(editor, role="table", showing=True)[-1]
    g.click(g.find(page, role="table cell", name="Appellation abrégée"))
    time.sleep(0.3)
    g.click(g.find(editor, role="push button", name=r"\.\.\.", showing=True))
    form = prog.wait_window("Générateur de code champs")
    c.check(True, "'...' on 'Appellation abrégée' opens the display-expression editor")
    text = g.find(form, role="text", showing=True)
    before = g.text_of(text)
    c.info(f"the expression shown: {before!r}")
    example = [g.text_of(n) for n in g.find_all(form, role="label", showing=True)]
    c.info(f"labels: {example}")
    shot("expression-editor")

    # The caret at the end, a field of the picker double-clicked.
    g.click(text)
    g.key("End")
    g.type_text(" - ")
    picker = g.find(form, role="tree", showing=True)
    cells = g.find_all(picker, role="table cell", showing=True)
    c.info(f"picker rows: {[n.name for n in cells[:12]]}")
    target = next((n for n in cells if n.name == "Dominance"), cells[1] if len(cells) > 1 else cells[0])
    g.double_click(target)
    time.sleep(0.5)
    after = g.text_of(text)
    c.check(after.startswith(before + " - [") and after.endswith("]"),
            f"a double click on {target.name!r} adds it in brackets at the caret", f"{after!r}")
    labels_before = [g.text_of(n) for n in g.find_all(form, role="label", showing=True)]
    g.click(g.find(form, role="push button", name="Suivant"))
    time.sleep(0.5)
    labels_after = [g.text_of(n) for n in g.find_all(form, role="label", showing=True)]
    c.check(labels_before != labels_after, "the next-record button shows the new expression on a record",
            f"{labels_after}")
    c.info(f"example after 'Suivant': {[l for l in labels_after if l not in labels_before]}")
    shot("expression-example")
    shown = [l for l in labels_after if l not in labels_before][0]
    g.click(g.find(form, role="label", name="< Valider >"))
    prog.wait_closed("Générateur de code champs")
    time.sleep(0.5)
    # The module page shows the expression evaluated on the module's current record.
    page = g.find_all(editor, role="table", showing=True)[-1]
    values = [n.name for n in g.find_all(page, role="table cell", showing=True)]
    c.check(shown in values, "the module page shows the confirmed expression's example", f"{values}")
    shot("module-page-after")

    # The export to a new file named without extension.
    exported = os.path.join(g.OUT, "Structure")
    export_to(editor, exported)
    box = message(prog, 3)
    c.check(box is None, "the export says nothing when it succeeds", str(box and box["text"]))
    written = exported + ".obx"
    ok = os.path.exists(written)
    c.check(ok, "the export writes Structure.obx (the extension added)", str(os.listdir(g.OUT)))
    if ok:
        c.check(not [f for f in os.listdir(g.OUT) if f.startswith(".Structure") or f.startswith("Structure.obx-")],
                "no temporary file or journal is left beside it", str(os.listdir(g.OUT)))
        db = sqlite3.connect(f"file:{written}?mode=ro", uri=True)
        tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table' "
                                           "AND name NOT LIKE '\\_%' ESCAPE '\\' AND name NOT LIKE 'sqlite%'")]
        c.info(f"tables of the export: {tables}")
        rows = db.execute("SELECT COUNT(*), MIN([ID Def]) FROM RVTableDefs").fetchone()
        c.check(rows[0] > 0 and rows[1] == 1, "the export holds the structure rows, 'ID Def' from 1", str(rows))
        db.close()

    # The open base as target.
    size = os.path.getsize(demo)
    export_to(editor, demo)
    box = message(prog, 5)
    if box and box["title"] != "Ombrelys":
        c.info(f"the file dialog asks: {box['text']!r}")
        shot("replace-question")
        g.press(box["node"], "Yes|Oui")
        box = g.wait(lambda: (lambda b: b if b and b["title"] == "Ombrelys" else None)(message(prog, 1)), 10,
                     "the program's message")
    c.check(box is not None and "base ouverte" in box["text"] and box["title"] == "Ombrelys",
            "the open base as target is refused with a message under the program's title", str(box))
    shot("open-base-refused")
    if box:
        g.click(g.find(box["node"], role="push button", name="&?OK"))
        time.sleep(0.5)
    c.check(os.path.exists(demo) and os.path.getsize(demo) >= size, "the open base is still there")
    # Shown just after the file dialog, the message had no active window to own it: its
    # closing leaves the editor open, the program asks nothing.
    box = message(prog, 2)
    c.check(box is None, "closing the message leaves the editor open, nothing asked", str(box and box["text"]))
    c.check(prog.running() and bool(g.find_all(editor, role="tree", showing=True)), "the editor is still open")

    # Closing without saving the changed expression.
    g.menu(editor, "Fichier/Fermer")
    box = message(prog, 5)
    if box:
        c.info(f"closing asks: {box['text']!r} {box['buttons']}")
        g.click(g.find(box["node"], role="push button", name="&?No|&?Non"))
    win = prog.wait_window("Ombrelys - Demo")
    c.check(True, "the main window comes back")
except g.GuiError as e:
    c.check(False, "the probe ran to its end", str(e))
    shot("failure")
    for w in prog.windows():
        g.dump(w)
finally:
    code = prog.close()
c.check(code == 0, "the program quits by 'Fichier/Quitter' with exit code 0", f"exit code {code}")
c.finish()
