"""Two programs on one sample base, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/twogui \\
        bash ../shared/tools/gui/run.sh tools/structure-two-programs-probe.py

Program B opens the base first; program A opens it next, while B's editor is open, adds a module with a text
field in "Fichier/Modifier la Base de données", saves and closes the editor (its table is
made), and a record is written in that table. B, whose registry was read before A's
change, then adds a module and saves: the save writes nothing and says why. B closes its
editor without saving, opens it again on the structure as it now stands (A's module in
its tree, its field page saying "Vrai"/"Faux"), refuses there a field name longer than
the structure keeps, adds its module and saves: A's module, its structure rows, its table
and its record are all still in the base, beside B's new module. B then deletes A's
module, whose question counts its one record, and A writes a second record before B
saves: the save asks again with the new count; No writes nothing and says why, and the
next save, confirmed, removes the module. Each step is photographed in GUI_OUT
(01-....png and on).
"""
import re
import sqlite3
import subprocess
import time

import ombrelgui as g
from probe_kit import message, numbered_shots

c = g.Checks()
shot = numbered_shots(c)
EDITOR = re.escape("Ombrelys - Demo - < Structure >")


def bring_forward(prog):
    """Raises the program's windows above the other program's (there is no window manager)."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(prog.pid), ""],
                           capture_output=True, text=True).stdout.split()
    for wid in found:
        subprocess.run(["xdotool", "windowraise", wid], check=False)
    time.sleep(0.5)


def open_editor(prog, win):
    g.menu(win, "Fichier/Modifier la Base de données")
    return prog.wait_window(EDITOR)


def tree_names(editor):
    return [text for _, text, _ in g.tree_items(g.find(editor, role="tree"))]


def select_node(editor, name):
    tree = g.find(editor, role="tree")
    g.click(g.find(tree, role="table cell", name=name))
    time.sleep(0.5)


def toolbar(editor, name):
    g.click(g.find(editor, role="push button", name=name, showing=True))
    time.sleep(0.7)


def new_module(editor):
    """A new module on the root; its name."""
    before = set(tree_names(editor))
    select_node(editor, "Bases.*|Demo.*")
    toolbar(editor, "Nouveau")
    added = [n for n in tree_names(editor) if n not in before]
    return added[0] if added else None


def answer_box(prog, texts, what, button, name=None):
    """Checks that a message box comes with every text of texts, photographs it when named, and
    presses the button."""
    box = message(prog, 5)
    if name:
        shot(name)
    c.check(box is not None and all(t in box["text"] for t in texts), what, str(box and box["text"]))
    if box:
        g.press(box["node"], button)
    time.sleep(0.7)


def module_rows(db):
    return [r[0] for r in db.execute("SELECT [NomModule] FROM RVTableDefs WHERE [Type]='Addin' ORDER BY [Index]")]


def closing_answer(prog, answer):
    box = message(prog, 5)
    if box:
        c.info(f"closing asks: {box['text']!r}")
        g.press(box["node"], answer)


demo = g.sample_base()
b = g.start(demo)
a = None
try:
    bwin = b.wait_window("Ombrelys - Demo")
    # B's editor is open before A's change (opened later, it would read A's structure).
    beditor = open_editor(b, bwin)
    a = g.start(demo)
    awin = a.wait_window("Ombrelys - Demo")
    c.check(True, "two programs have the sample base open")

    # ---- A: a new module with a text field, saved; the editor closed makes its table.
    aeditor = open_editor(a, awin)
    amodule = new_module(aeditor)
    c.check(bool(amodule), "A adds a module on the root", str(tree_names(aeditor)))
    select_node(aeditor, re.escape(amodule))
    toolbar(aeditor, "Nouveau")
    # The add-field menu opens under the button; "Texte court" is its eleventh entry.
    g.key(*(["Down"] * 11), "Return")
    time.sleep(0.7)
    shot("A-new-module-with-a-field")
    toolbar(aeditor, "Enregistrer")
    box = message(a, 2)
    c.check(box is None, "A's save says nothing", str(box and box["text"]))
    g.menu(aeditor, "Fichier/Fermer")
    closing_answer(a, "&?No|&?Non")
    a.wait_window("Ombrelys - Demo")
    time.sleep(1)
    db = sqlite3.connect(demo, timeout=10)
    # The base's triggers ask the program's layer whether it is replaying rows: it is not here.
    db.create_function("_ombrel_skipping", -1, lambda *args: 0)
    db.create_collation("JETTEXT", lambda x, y: (x.casefold() > y.casefold()) - (x.casefold() < y.casefold()))
    columns = [r[1] for r in db.execute(f"PRAGMA table_info([{amodule}])")]
    user = next((col for col in columns if col.startswith("USER")), None)
    c.check(user is not None, f"A's module has its table with the text column", str(columns))
    # The record that A saves in its module (written beside the program: the record editor is
    # not this probe's subject).
    individual = db.execute("SELECT MIN([ID Individus]) FROM [Individus]").fetchone()[0]
    db.execute(f"INSERT INTO [{amodule}] ([ID Individus], [{user}]) VALUES (?, 'relevé de A')", (individual,))
    db.commit()
    c.info(f"A's rows: {module_rows(db)}")

    # ---- B, which read the structure before A's change: a new module, saved.
    bring_forward(b)
    c.check(amodule not in tree_names(beditor), "B's editor shows the structure it read, without A's module",
            str(tree_names(beditor)))
    bmodule = new_module(beditor)
    c.info(f"B's new module: {bmodule}")
    toolbar(beditor, "Enregistrer")
    box = message(b, 5)
    shot("B-save-refused")
    c.check(box is not None and "Un autre programme a modifié la structure" in box["text"]
            and "la base n'a pas été modifiée" in box["text"],
            "B's save writes nothing and says why", str(box and box["text"]))
    if box:
        g.press(box["node"], "&?OK")
    time.sleep(0.5)
    rows = module_rows(db)
    c.check(amodule in rows and bmodule not in rows, "the base still holds A's module and nothing of B's", str(rows))

    # ---- B reopens its editor on the structure as it stands.
    g.menu(beditor, "Fichier/Fermer")
    closing_answer(b, "&?No|&?Non")
    bwin = b.wait_window("Ombrelys - Demo")
    # Closed without saving, B's main tree shows the base as it stands, with A's module.
    main_tree = [text for _, text, _ in g.tree_items(g.find(bwin, role="tree"))]
    shot("B-main-tree-after-no")
    c.check(any(text.startswith(amodule + " <") for text in main_tree) and not any(text.startswith(bmodule) for text in main_tree),
            "B's main tree shows A's module and not B's unsaved one", str(main_tree))
    beditor = open_editor(b, bwin)
    c.check(amodule in tree_names(beditor), "reopened, B's editor shows A's module", str(tree_names(beditor)))
    select_node(beditor, re.escape(amodule))
    listing = g.find_all(beditor, role="table", showing=True)[0]
    field_cells = [n for n in g.find_all(listing, role="table cell", showing=True) if n.name.startswith("Texte court")]
    if field_cells:
        g.click(field_cells[0])
        time.sleep(0.7)
    page = g.find_all(beditor, role="table", showing=True)[-1]
    values = [n.name for n in g.find_all(page, role="table cell", showing=True)]
    c.check("Faux" in values and "False" not in values and "True" not in values,
            "the field page says 'Faux'/'Vrai' as the program does", str(values))
    shot("B-field-page-Vrai-Faux")

    # A field name longer than the structure keeps is refused where it is typed.
    g.click(g.find(page, role="table cell", name="Nom du champ"))
    time.sleep(0.5)
    g.key("ctrl+a")
    g.type_text("N" * 51)
    g.key("Return")
    box = message(b, 15)
    shot("B-field-name-too-long")
    c.check(box is not None and "ne peut dépasser 50 caractères" in box["text"],
            "a field name of 51 characters is refused with the limit", str(box and box["text"]))
    if box:
        g.press(box["node"], "&?OK")
    time.sleep(0.5)

    bmodule = new_module(beditor)
    toolbar(beditor, "Enregistrer")
    box = message(b, 3)
    c.check(box is None, "B's save on the structure as it stands goes through", str(box and box["text"]))
    shot("B-saved")
    g.menu(beditor, "Fichier/Fermer")
    closing_answer(b, "&?No|&?Non")
    b.wait_window("Ombrelys - Demo")
    time.sleep(1)
    shot("B-main-window")
    rows = module_rows(db)
    c.check(amodule in rows and bmodule in rows, "the base holds A's module and B's", str(rows))
    fields = db.execute("SELECT COUNT(*) FROM RVTableDefs WHERE [Type]='TabEdit' AND [NomModule]=?",
                        (amodule,)).fetchone()[0]
    c.check(fields == 1, "A's field row is still there", str(fields))
    kept = db.execute(f"SELECT [{user}] FROM [{amodule}]").fetchall()
    c.check(kept == [("relevé de A",)], "A's record is still there", str(kept))

    # ---- B deletes A's module, confirmed while it holds one record; A then writes a second.
    beditor = open_editor(b, bwin)
    select_node(beditor, re.escape(amodule))
    toolbar(beditor, "Supprimer")
    answer_box(b, ["il contient 1 enregistrement(s)"], "B's question counts A's record", "&?Yes|&?Oui",
               "B-deletion-question")
    db.execute(f"INSERT INTO [{amodule}] ([ID Individus], [{user}]) VALUES (?, 'second relevé de A')", (individual,))
    db.commit()

    toolbar(beditor, "Enregistrer")
    answer_box(b, ["contient maintenant 2 enregistrement(s), 1 lors de la confirmation"],
               "B's save asks again with the new count", "&?No|&?Non", "B-save-asks-again")
    answer_box(b, ["la base n'a pas été modifiée", "contient maintenant 2 enregistrement(s)"],
               "answered No, B's save writes nothing and says why", "&?OK", "B-save-not-confirmed")
    kept = db.execute(f"SELECT COUNT(*) FROM [{amodule}]").fetchone()[0]
    c.check(kept == 2 and amodule in module_rows(db), "A's module and both its records are still there", str(kept))

    toolbar(beditor, "Enregistrer")
    answer_box(b, ["contient maintenant 2 enregistrement(s)"], "B's next save asks again", "&?Yes|&?Oui")
    box = message(b, 3)
    c.check(box is None, "confirmed, B's save goes through without another message", str(box and box["text"]))
    shot("B-deletion-saved")
    tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")]
    c.check(amodule not in module_rows(db) and amodule not in tables, "A's module and its table are gone",
            str(module_rows(db)))
    g.menu(beditor, "Fichier/Fermer")
    closing_answer(b, "&?No|&?Non")
    b.wait_window("Ombrelys - Demo")
    db.close()
except g.GuiError as e:
    c.check(False, "the probe ran to its end", str(e))
    shot("failure")
finally:
    codes = [p.close() for p in (a, b) if p]
c.check(all(code == 0 for code in codes), "both programs quit by 'Fichier/Quitter' with exit code 0", str(codes))
c.finish()
