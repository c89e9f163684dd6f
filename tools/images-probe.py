"""The photographs of the sample base on the real program, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/images-gui \\
        bash ../shared/tools/gui/run.sh tools/images-probe.py

The records of the "Images" module in their window, its "Images" tab with the thumbnail of
the sample's photograph, a double click on the thumbnail opening the image window; then the
photograph moved to a new folder, which the File menu's "Répertoire des Images" adds through
its folder dialog, and the thumbnail's double click opening it from there. Each window is
photographed in GUI_OUT (01-....png and on) and its place on screen checked: no window
opening as a bare title bar, no grid over another, no button without picture or name. The
checks print PASS or FAIL lines; a step that cannot go on prints the accessible tree of the
windows shown and stops the probe.
"""
import os
import sqlite3
import subprocess
import time

import ombrelgui as g
from probe_kit import extents, maximise, message, numbered_shots, quit_unsaved, showing, subwindow

PHOTO = "Quercus-robur-P1-1.jpg"
c = g.Checks()
shot = numbered_shots(c)


def inside(inner, outer, slack=2):
    return (inner.x >= outer.x - slack and inner.y >= outer.y - slack
            and inner.x + inner.width <= outer.x + outer.width + slack
            and inner.y + inner.height <= outer.y + outer.height + slack)


def overlap(a, b):
    return not (a.x + a.width <= b.x or b.x + b.width <= a.x or a.y + a.height <= b.y or b.y + b.height <= a.y)


def answer_message(what, timeout=2):
    box = message(prog, timeout)
    if box:
        c.info(f"{what}: {box['title']!r}: {box['text']!r}")
        shot(f"{what}-message")
        g.press(box["node"], box["buttons"][0])
    return box


def photo_share(box):
    """The share of a box of the screen showing the sample photograph's bark-brown ground."""
    full = g.screenshot("measure.png")
    done = subprocess.run(["convert", full, "-crop", f"{box.width}x{box.height - 30}+{box.x}+{box.y}", "+repage",
                           "-fuzz", "8%", "-fill", "white", "-opaque", "rgb(110,85,60)", "-fill", "black",
                           "+opaque", "white", "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                          capture_output=True, text=True)
    os.remove(full)
    return float(done.stdout or 0)


def label_texts(root):
    return [n.name for n in showing(root, "label") if n.name]


base = g.sample_base()
prog = g.start(base)
try:
    win = prog.wait_window("Ombrelys.*")
    answer_message("at start", 3)
    tree = g.find(win, role="tree")
    shot("start")
    c.check(os.path.isfile(os.path.join(os.path.dirname(base), PHOTO)), "the sample maker wrote its photograph",
            os.path.dirname(base))

    # ---- the records of the "Images" module in their window
    images_node = g.find(tree, role="table cell", name=r"Images < \d+ >")
    c.check(images_node.name == "Images < 1 >", "the main tree counts the sample's photograph", images_node.name)
    g.double_click(images_node)
    query = subwindow(win, r"Base < Images >")
    maximise(query, checks=c)
    time.sleep(1)
    shot("images-records")
    tabs = g.find(query, role="page tab list", showing=True)
    names = [t.name for t in g.find_all(tabs, role="page tab")]
    c.check("Images" in names, "the module's window offers the 'Images' tab", str(names))

    # ---- the "Images" tab: the thumbnail grid
    g.click(g.find(tabs, role="page tab", name="Images"))
    time.sleep(2)
    shot("images-tab")
    window_box = extents(query)
    tab_box = extents(tabs)
    tables = showing(query, "table")
    c.info(f"tables shown: {[(t.name, extents(t).x, extents(t).y, extents(t).width, extents(t).height) for t in tables]}")
    grids = [t for t in tables if any(g.re.search(g.re.escape(PHOTO), cell.name or "")
                                      for cell in g.find_all(t, role="table cell"))]
    c.check(len(grids) == 1, "one grid shows the photograph's thumbnail", str([t.name for t in tables]))
    if grids:
        grid = extents(grids[0])
        c.info(f"the thumbnail grid at {grid.x},{grid.y} {grid.width}x{grid.height}")
        c.check(inside(grid, window_box), "the grid lies inside its window")
        c.check(grid.y >= tab_box.y + 10, "the grid lies under the tab strip", f"grid y {grid.y}, tabs y {tab_box.y}")
        c.check(grid.width >= 400 and grid.height >= 200, "the grid opens at a usable size",
                f"{grid.width}x{grid.height}")
        others = [t for t in tables if t not in grids and overlap(extents(t), grid)]
        c.check(not others, "no other grid is shown over the thumbnails", str([t.name for t in others]))
        cells = [cell for cell in g.find_all(grids[0], role="table cell") if PHOTO in (cell.name or "")]
        cell = extents(cells[0])
        c.check(cell.width >= 100 and cell.height >= 100, "the thumbnail's cell is large enough for its picture",
                f"{cell.width}x{cell.height}")
        brown = photo_share(cell)
        c.check(brown > 0.2, "the cell shows the photograph's thumbnail, not the placeholder", f"{brown:.3f}")
    labels = label_texts(query)
    c.info(f"labels: {labels}")
    c.check("1 Cellule(s)" in labels, "the status bar counts one cell", str(labels))
    found = [t for t in labels if t.endswith(PHOTO)]
    c.check(bool(found) and "introuvable" not in found[0], "the status bar shows where the photograph was found",
            str(found))
    # The grid's paging toolbar: the tool bar that lies over its status bar, under the grid.
    bars = [b for b in showing(query, "tool bar") if grids and extents(b).y >= grid.y + grid.height - 2]
    c.check(len(bars) == 1, "the grid's paging toolbar is shown under it",
            str([(b.name, extents(b).y) for b in showing(query, "tool bar")]))
    if bars:
        bar = extents(bars[0])
        buttons = showing(bars[0], "push button")
        c.info(f"paging buttons: {[(b.name, extents(b).x, extents(b).width, extents(b).height) for b in buttons]}")
        c.check(len(buttons) == 4, "the paging toolbar shows its four buttons", str(len(buttons)))
        c.check(all(extents(b).width >= 16 and extents(b).height >= 16 for b in buttons),
                "each paging button has room for its picture")
        c.check(inside(bar, window_box), "the paging toolbar lies inside the window", f"bar y {bar.y}")
        # Each button's picture: dark pixels in its box of the screen (a white box reads 1).
        means = []
        full = g.screenshot("paging-buttons.png")
        for button in buttons:
            box = extents(button)
            done = subprocess.run(["convert", full, "-crop", f"{box.width}x{box.height}+{box.x}+{box.y}", "+repage",
                                     "-colorspace", "Gray", "-threshold", "50%", "-format", "%[fx:mean]", "info:"],
                                    capture_output=True, text=True)
            means.append(float(done.stdout or 1))
        c.check(all(m < 0.99 for m in means), "every paging button shows a picture", str(means))
        label_boxes = [extents(n) for n in showing(query, "label") if n.name]
        c.check(not any(overlap(bar, box) for box in label_boxes),
                "the paging toolbar covers none of the status bar's texts")

    # ---- a double click on the thumbnail: the image window
    if grids and cells:
        g.double_click(cells[0])
        image = prog.wait_window(r".*" + g.re.escape(PHOTO), timeout=10)
        time.sleep(1)
        shot("image-window")
        box = extents(image)
        c.info(f"the image window {image.name!r} at {box.x},{box.y} {box.width}x{box.height}")
        c.check(image.name.endswith(os.path.join(os.path.dirname(base), PHOTO)),
                "the image window is titled with the photograph's full name", image.name)
        c.check(box.width >= 300 and box.height >= 200, "the image window opens at a usable size",
                f"{box.width}x{box.height}")
        brown = photo_share(box)
        c.check(brown > 0.3, "the photograph fills the image window (its bark-brown ground is seen)", f"{brown:.3f}")
        # Moved aside, as a user would, to uncover the grid.
        subprocess.run(["xdotool", "search", "--name", g.re.escape(PHOTO), "windowmove", "%@", "620", "540"],
                       capture_output=True)
        time.sleep(0.5)

    # ---- the File menu's "Répertoire des Images": a folder added there finds the photograph
    # once it was moved out of the folder the sample declares.
    moved = os.path.join(g.OUT, "Photos")
    os.makedirs(moved, exist_ok=True)
    os.replace(os.path.join(os.path.dirname(base), PHOTO), os.path.join(moved, PHOTO))
    g.menu(query, "Fichier/Répertoire des Images")
    wizard = g.wait(lambda: next((w for w in prog.windows() if g.role(w) != "frame"
                                  and "Répertoires Images" in (w.name or "")), None), 10,
                    "the wizard 'Répertoires Images'")
    time.sleep(1)
    shot("image-folders")
    box = extents(wizard)
    c.info(f"the wizard {wizard.name!r} at {box.x},{box.y} {box.width}x{box.height}")
    c.check(box.width >= 300 and box.height >= 200, "the folders' wizard opens at a usable size",
            f"{box.width}x{box.height}")
    items = lambda: [n.name for n in showing(wizard, "table cell") + showing(wizard, "list item")
                     + showing(wizard, "check box") if n.name]
    c.info(f"the wizard's items: {items()}")
    c.check(any(os.path.dirname(base) == name for name in items()), "the wizard lists the folder the sample declares",
            str(items()))
    buttons = showing(wizard, "push button")
    c.info(f"the wizard's buttons: {[(b.name, extents(b).width, extents(b).height) for b in buttons]}")
    c.check(buttons and all(b.name for b in buttons), "every button of the wizard has a name",
            str([b.name for b in buttons]))
    g.click(buttons[0])
    dialog = prog.wait_window(r"S[eé]lectionnez le r[eé]pertoire.*", role="dialog", timeout=10)
    time.sleep(0.5)
    shot("folder-dialog")
    c.info(f"the folder dialog {dialog.name!r}")
    # The image window keeps the keyboard (no window manager moves it): the folder is written
    # into the dialog's field, then chosen with its button.
    g.set_text(g.find(dialog, role="text", showing=True), moved)
    g.click(g.find(dialog, role="push button", name="Choisir", showing=True))
    g.wait(lambda: any(name == moved for name in items()), 10, "the added folder in the wizard's list")
    time.sleep(0.5)
    shot("image-folders-added")
    c.check(True, "the folder chosen in the dialog joins the wizard's list", str(items()))
    commands = [n.name for n in showing(wizard, "label") if n.name and n.name.startswith("< ")]
    c.info(f"its commands: {commands}")
    finish = next((n for n in commands if "Annuler" not in n), None)
    c.check(finish is not None and any("Annuler" in n for n in commands), "the wizard can be finished or cancelled",
            str(commands))
    g.click(g.find(wizard, role="label", name=g.re.escape(finish), showing=True))
    g.wait(lambda: not any("Répertoires Images" in (w.name or "") and g.role(w) != "frame"
                           for w in prog.windows()), 10, "the folders' wizard to close")
    shot("after-folders")

    # The thumbnail chosen again (from an empty cell beside it): the photograph is found in
    # the added folder.
    if grids and cells:
        g.click(next(n for n in g.find_all(grids[0], role="table cell") if PHOTO not in (n.name or "")))
        time.sleep(0.3)
        g.click(cells[0])
        time.sleep(0.5)
        found = [t for t in label_texts(query) if t.endswith(PHOTO)]
        c.check(found == [os.path.join(moved, PHOTO)], "the status bar finds the photograph in the added folder",
                str(found))
        g.double_click(cells[0])
        image = prog.wait_window(g.re.escape(os.path.join(moved, PHOTO)), timeout=10)
        time.sleep(1)
        shot("image-window-added-folder")
        c.check(True, "a double click opens the photograph found in the added folder", image.name)
except (g.GuiError, StopIteration, IndexError) as error:
    c.check(False, "the probe ran to its end", repr(error))
    shot("failure")
    for w in prog.windows():
        c.info(g.dump(w, 14)[:6000])
finally:
    c.info(f"windows at the end: {prog.titles() if prog.running() else 'none'}")
    # Quits as a user does, leaving what the windows hold unsaved.
    quit_unsaved(prog, c)
try:
    with sqlite3.connect(f"file:{base}?mode=ro", uri=True) as stored:
        # The base's text columns compare by the program's own rule; plain order is enough here.
        stored.create_collation("JETTEXT", lambda a, b: (a > b) - (a < b))
        paths = dict(stored.execute("SELECT Nom, Value FROM [Propriétés] WHERE Objet='Paths' AND Module='Images'"))
    c.info(f"the base's image folders: {paths}")
    moved = os.path.join(g.OUT, "Photos")
    c.check(moved in (paths.get("ImagePaths") or "").split(";")
            and moved in (paths.get("ImagePathsValue") or "").split(";"),
            "the base keeps the added folder among its image folders, ticked", str(paths))
except sqlite3.Error as error:
    c.check(False, "the base's image folders can be read back", repr(error))
c.finish()
