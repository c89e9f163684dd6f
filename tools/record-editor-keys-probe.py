"""Where the keys act in the record editor, on the real program, run by hand (not by CI) with the
GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/record-keys-gui \\
        bash ../shared/tools/gui/run.sh tools/record-editor-keys-probe.py

The record editor of the sample base's first individual. "Nouvel élément", Images: a picture's
path typed into "Nom de Fichier", Return: the help line names the file's field, where the editor
is, not "Date Photo" that the picture's date filled; the file editor's "…" opens the image file
dialog. A record of the tree clicked, Up: the title
follows to the individual. "Très rare" typed into "Dominance", Return: "Sauver" refuses it naming
the field, and closing the editor asks about the unsaved change. Each step is photographed in
GUI_OUT (01-....png and on); nothing is saved.
"""
import os
import shutil
import time

import ombrelgui as g
from probe_kit import (add_record, extents, message, modules_in_menu, numbered_shots, open_first_individual, quit_unsaved,
                       showing, stopped, type_into, value_cell)

FILE_HELP = "Nom du ou des fichier(s) image(s)"
DATE_HELP = "Date à laquelle la photo a été prise sur le terrain"

c = g.Checks()
shot = numbered_shots(c)


def labels(editor):
    return [label.name for label in showing(editor, "label") if label.name]


def answer(what, button, timeout=3):
    """The message box shown within timeout seconds, answered with the button; its text."""
    box = message(prog, timeout)
    if not box:
        return None
    c.info(f"{what}: {box['title']!r}: {box['text']!r} {box['buttons']}")
    shot(f"{what}-message")
    g.press(box["node"], button if any(g.re.fullmatch(button, b) for b in box["buttons"]) else box["buttons"][0])
    time.sleep(0.5)
    return box


base = g.sample_base()
PHOTO = os.path.join(g.OUT, "gentiane-fleur.jpg")
shutil.copy(os.path.join(os.path.dirname(base), "Quercus-robur-P1-1.jpg"), PHOTO)
MODULES = modules_in_menu(base)
prog = g.start(base)
try:
    win = prog.wait_window("Ombrelys.*")
    answer("at start", "OK")
    editor = open_first_individual(win, c)
    individual = editor.name
    shot("record-editor")

    # ---- Return in a photograph's file name: the help line stays with the editor
    add_record(editor, "Images", MODULES, shot)
    type_into(editor, "Nom de Fichier", PHOTO, shot, "images-file")
    shot("images-file-entered")
    shown = labels(editor)
    c.info(f"labels after Return in 'Nom de Fichier': {shown}")
    c.check(FILE_HELP in shown, "after Return the help line names 'Nom de Fichier', where the editor is", str(shown))
    c.check(DATE_HELP not in shown, "the help line does not name 'Date Photo'", str(shown))

    # ---- the file editor's own "...": the image file dialog, cancelled
    # The editors over the grid are not on the bus: the "…" stands at the right end of the file's
    # text editor, which leaves the thumbnail's width of the cell to the field button's "…".
    cell = extents(value_cell(editor, "Nom de Fichier"))
    c.info(f"the value cell of 'Nom de Fichier': x={cell.x} y={cell.y} {cell.width}x{cell.height}")
    try:
        g.xdotool("mousemove", "--sync", cell.x + cell.width - 111, cell.y + cell.height // 2)
        shot("images-file-browse")
        g.xdotool("click", 1)
        dialog = prog.wait_window(role="dialog", timeout=10)
        time.sleep(1)
        shot("images-file-dialog")
        c.check(True, "the file editor's '…' opens a file dialog", dialog.name)
        c.info(f"file dialog: {dialog.name!r}; its texts: {[t.name for t in showing(dialog, 'label') if t.name][:8]}")
        combos = [g.text_of(box) or box.name for box in showing(dialog, "combo box")]
        c.info(f"file dialog's lists: {combos}")
        c.check(any("Fichier Image" in (text or "") for text in combos), "the dialog offers the image files",
                str(combos))
        g.key("Escape")
        prog.wait_closed(role="dialog")
    except g.GuiError as error:
        c.check(False, "the file editor's '…' opens a file dialog", repr(error))
    time.sleep(0.5)
    shown = labels(editor)
    c.check(FILE_HELP in shown, "after the dialog the help line still names 'Nom de Fichier'", str(shown))
    g.key("Escape")
    time.sleep(0.5)

    # ---- Up in the tree: the grid and the title follow the node
    tree = g.find(editor, role="tree")
    # The first row in view (the bus still calls the rows scrolled out of view showing).
    box = extents(tree)
    g.xdotool("mousemove", "--sync", box.x + box.width // 3, box.y + 12)
    g.xdotool("click", 1)
    time.sleep(0.5)
    g.key("Home")
    time.sleep(1)
    c.check((editor.name or "").startswith("Propriétés < Individu - ID"), "Home in the tree shows the individual",
            editor.name)
    identification = g.find(tree, role="table cell", name="Détermination: .*", showing=True)
    g.click(identification)
    time.sleep(1)
    clicked = editor.name
    c.info(f"title after a click on {identification.name!r}: {clicked!r}")
    shot("tree-clicked")
    g.key("Up")
    time.sleep(1)
    shot("tree-up")
    c.info(f"title after Up: {editor.name!r}")
    c.check(clicked.startswith("Propriétés < Détermination - ID") and editor.name == individual,
            "Up from the identification shows the individual above it", f"{clicked!r} then {editor.name!r}")
    c.check(any(cell.name == "Dominance" for cell in showing(editor, "table cell")),
            "the grid shows the individual's fields", "")

    # ---- a refused list entry: refused at "Sauver", asked at closing
    type_into(editor, "Dominance", "Très rare", shot, "dominance")
    shot("dominance-refused")
    refused = [text for text in labels(editor) if "Erreur" in text]
    c.check(any("pas dans la liste" in text for text in refused), "the help line says the list refuses it",
            str(refused))
    save = g.find(editor, role="push button", name="Sauver")
    c.check("enabled" in g.states(save), "'Sauver' is offered", str(g.states(save)))
    g.click(save)
    time.sleep(1)
    box = answer("save", "OK")
    c.check(box is not None and box["title"] == "Erreur de Validation" and "Dominance" in box["text"]
            and "pas dans la liste" in box["text"], "'Sauver' refuses naming the field and its reason",
            str(box and box["text"]))
    shot("after-save")
    shown = [cell.name for cell in g.find_all(editor, role="table cell")]
    c.check("Très rare" in shown, "the refused text stays on screen", str([s for s in shown if "rare" in (s or "")]))
    # No window manager: the close box that the child window draws at the right of its title.
    frame = extents(editor)
    g.xdotool("mousemove", "--sync", frame.x + frame.width - 14, frame.y + 11)
    shot("close-box")
    g.xdotool("click", 1)
    time.sleep(1)
    box = answer("closing", "Annuler|Cancel")
    c.check(box is not None and "modifications" in box["text"], "closing asks about the unsaved change",
            str(box and box["text"]))
    time.sleep(0.5)
    c.check(any(w.name == editor.name for w in g.subwindows(win)), "Cancel keeps the editor open",
            str([w.name for w in g.subwindows(win)]))
    shot("closing-cancelled")
except (g.GuiError, StopIteration, ValueError) as error:
    stopped(c, shot, prog, error)
finally:
    quit_unsaved(prog, c)
c.finish()
