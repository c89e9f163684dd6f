"""A new photograph and a new herbarium specimen entered through the record editor of one of the
sample base's individuals, on the real program, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/record-gui \\
        bash ../shared/tools/gui/run.sh tools/record-editor-probe.py

The individual's record editor is opened from the base window of the individuals. "Nouvel
élément", Images: the picture's path typed into "Nom de Fichier", Return, 22/06/2024 typed on the
"Date Photo" row, Return, "Sauver". "Nouvel élément", Herbiers: its collector, number, date and
duplicates typed row by row, "Etiquette" left as it starts, "Sauver". Free text in "Dominance"
and an impossible date are typed too, and stay on screen with their reason. Each step is
photographed in GUI_OUT (01-....png and on); the values saved are read back from the base.
"""
import os
import shutil
import sqlite3
import time

import ombrelgui as g
from probe_kit import add_record as kit_add_record
from probe_kit import message, modules_in_menu, numbered_shots, open_first_individual, showing
from probe_kit import type_into as kit_type_into

c = g.Checks()
shot = numbered_shots(c)


def answer_messages(what, timeout=2, answer=None):
    """Answers every message box shown, each with the button named answer when it has one,
    else its first button; their texts."""
    said = []
    while True:
        box = message(prog, timeout)
        if not box:
            return said
        c.info(f"{what}: {box['title']!r}: {box['text']!r} {box['buttons']}")
        said.append(box)
        shot(f"{what}-message")
        g.press(box["node"], answer if answer and any(g.re.fullmatch(answer, b) for b in box["buttons"])
                else box["buttons"][0])
        time.sleep(0.5)


def type_into(editor, caption, text, what):
    kit_type_into(editor, caption, text, shot, what)


def add_record(editor, module):
    kit_add_record(editor, module, MODULES, shot)


def save(editor, what):
    g.click(g.find(editor, role="push button", name="Sauver"))
    time.sleep(1)
    return answer_messages(what, 3)


def help_line(editor):
    return [label.name for label in showing(editor, "label") if label.name and "Erreur" in label.name]


base = g.sample_base()
PHOTO = os.path.join(g.OUT, "gentiane-fleur.jpg")
shutil.copy(os.path.join(os.path.dirname(base), "Quercus-robur-P1-1.jpg"), PHOTO)
MODULES = modules_in_menu(base)
c.info(f"the modules of the add menu: {MODULES}")
prog = g.start(base)
try:
    win = prog.wait_window("Ombrelys.*")
    answer_messages("at start", 3)
    editor = open_first_individual(win, c)
    shot("record-editor")

    # ---- a new photograph
    add_record(editor, "Images")
    shot("images-added")
    type_into(editor, "Nom de Fichier", PHOTO, "images-file")
    shot("images-file-entered")
    type_into(editor, "Date Photo", "22/06/2024", "images-date")
    shot("images-date-entered")
    type_into(editor, "Photographe", "Stagiaire", "images-photographer")
    shown = [cell.name for cell in g.find_all(editor, role="table cell")]
    c.check("gentiane-fleur.jpg" in shown, "the file name is shown as stored",
            str([s for s in shown if "entiane" in (s or "")]))
    said = save(editor, "images-save")
    c.check(not any(box["title"] == "Mise à jour" for box in said), "the photograph saves without a refusal",
            str([box["text"] for box in said]))
    shot("images-saved")

    # ---- typed text that a field refuses stays, with its reason
    type_into(editor, "Dominance", "Très rare", "dominance")
    shot("dominance-refused")
    c.info(f"help line after 'Très rare': {help_line(editor)}")
    g.key("Escape")
    time.sleep(0.5)

    # ---- a new herbarium specimen, its label not ticked
    add_record(editor, "Herbiers")
    shot("specimen-added")
    type_into(editor, "Récolteur", "Stagiaire", "specimen-collector")
    type_into(editor, "Référence", "4711", "specimen-number")
    type_into(editor, "Date Récolte", "31/02/2024", "specimen-bad-date")
    shot("specimen-bad-date-shown")
    c.check(any("calendrier" in text for text in help_line(editor)), "an impossible date says why at once",
            str(help_line(editor)))
    type_into(editor, "Date Récolte", "23/06/2024", "specimen-date")
    type_into(editor, "Duplicatas", "*", "specimen-duplicates")
    shot("specimen-entered")
    said = save(editor, "specimen-save")
    c.check(not any("Etiquette" in box["text"] for box in said), "the specimen saves with its label not ticked",
            str([box["text"] for box in said]))
    shot("specimen-saved")
except (g.GuiError, StopIteration, ValueError) as error:
    c.check(False, "the probe ran to its end", repr(error))
    shot("failure")
    for w in prog.windows():
        c.info(g.dump(w, 14)[:6000])
finally:
    if prog.running():
        try:
            g.menu(prog.wait_window("Ombrelys.*", timeout=3), "Fichier/Quitter")
            answer_messages("on quitting", 3, "Non|No")
        except g.GuiError as error:
            c.info(f"on quitting: {error}")
    code = prog.close()
c.check(code == 0, "the program quits with exit code 0", f"exit code {code}")

with sqlite3.connect(f"file:{base}?mode=ro", uri=True) as stored:
    stored.create_collation("JETTEXT", lambda a, b: (a > b) - (a < b))
    photos = stored.execute("SELECT [Nom de Fichier], [Date Photo] FROM Images WHERE [Nom de Fichier] LIKE "
                            "'%gentiane%'").fetchall()
    specimens = stored.execute("SELECT [Référence], [Date Récolte], [Etiquette], [Duplicatas] FROM Herbiers "
                               "WHERE [Référence] = 4711").fetchall()
c.info(f"photographs stored: {photos}; specimens stored: {specimens}")
c.check(photos == [(PHOTO, "2024/06/22")], "the photograph is stored as typed", str(photos))
c.check(len(specimens) == 1 and specimens[0][1] == "2024/06/23" and specimens[0][2] in (0, False),
        "the specimen is stored as typed, its label not ticked", str(specimens))
c.finish()
