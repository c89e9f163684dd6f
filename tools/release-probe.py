"""Every window of the program opened through its menus and its main tree on the sample base,
then the program quit with them all open; run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/release \\
        bash ../shared/tools/gui/run.sh tools/release-probe.py

Each window is photographed in GUI_OUT (01-....png and on) and measured: it opens larger
than a title bar, lies inside the work area, no two grids of one window are painted over
each other, no grid is squeezed to its header, and every shown button has a text, a name
or a picture. The program is quit through its main window's menu, as a user does, with all
the windows open (the image window too): the kit's own closing sends SIGTERM at once when
more than the main window shows.
"""
import os
import subprocess
import time

import ombrelgui as g
from probe_kit import extents, message, numbered_shots, showing, subwindow

c = g.Checks()
shot = numbered_shots(c)


def overlap(a, b):
    return a.x < b.x + b.width and b.x < a.x + a.width and a.y < b.y + b.height and b.y < a.y + a.height


def inside(inner, outer, slack=2):
    return (inner.x >= outer.x - slack and inner.y >= outer.y - slack
            and inner.x + inner.width <= outer.x + outer.width + slack
            and inner.y + inner.height <= outer.y + outer.height + slack)


def dark_share(full, box):
    """The share of dark pixels in a box of a screenshot (0 for a blank button)."""
    done = subprocess.run(["convert", full, "-crop", f"{box.width}x{box.height}+{box.x}+{box.y}", "+repage",
                           "-colorspace", "Gray", "-threshold", "60%", "-negate", "-format", "%[fx:mean]", "info:"],
                          capture_output=True, text=True)
    return float(done.stdout or 0)


def look_at(window, what, frame=None):
    """Photographs a window and checks what a user would see wrong at once."""
    time.sleep(0.8)
    full = shot(what)
    box = extents(window)
    c.info(f"{what}: {window.name!r} at {box.x},{box.y} {box.width}x{box.height}")
    c.check(box.width >= 300 and box.height >= 150, f"{what} opens larger than a title bar",
            f"{box.width}x{box.height}")
    if frame is not None:
        c.check(inside(box, extents(frame), slack=40), f"{what} lies inside the main window")
    grids = [t for t in showing(window, "table") + showing(window, "tree") if extents(t).width > 0]
    painted_over = [(a.name, b.name) for i, a in enumerate(grids) for b in grids[i + 1:]
                    if overlap(extents(a), extents(b)) and not inside(extents(a), extents(b), 0)
                    and not inside(extents(b), extents(a), 0)]
    c.check(not painted_over, f"{what}: no grid painted over another", str(painted_over))
    squeezed = [(t.name, extents(t).height) for t in grids if extents(t).height < 60]
    c.check(not squeezed, f"{what}: no grid squeezed to its header", str(squeezed))
    blank = []
    for button in showing(window, "push button"):
        b = extents(button)
        if b.width <= 0 or b.height <= 0 or not inside(b, box, 0):
            continue
        if not (button.name or g.text_of(button)) and dark_share(full, b) < 0.01:
            blank.append((b.x, b.y, b.width, b.height))
    c.check(not blank, f"{what}: every button shows a text or a picture", str(blank))


def open_from_tree(label, title, what):
    node = g.find(tree, role="table cell", name=label)
    g.double_click(node)
    sub = subwindow(win, title)
    look_at(sub, what, win)
    return sub


def individuals_tour(individuals):
    """The individuals' window: its map tab, and the folders of the images from its file menu,
    a record editor and its Viewer tab."""
    g.click(g.find(g.find(individuals, role="page tab list", showing=True), role="page tab", name="Carte"))
    time.sleep(2)
    look_at(individuals, "individuals-map", win)
    g.click(g.find(g.find(individuals, role="page tab list", showing=True), role="page tab", name="Données"))
    time.sleep(1)
    # The program prints nothing: the query window's printing entries stay disabled.
    bar = g.find(individuals, role="menu bar")
    printing = [(n.name, "enabled" in g.states(n)) for n, _ in g.walk(bar)
                if g.role(n) == "menu item" and g.re.fullmatch(r"&?Imprimer|Mise en Page", n.name or "")]
    c.check(len(printing) == 2 and not any(on for _, on in printing),
            "the query window's 'Imprimer' and 'Mise en Page' are disabled", str(printing))
    # Nor does it undo: no entry of the window's menus offers it.
    undo = [e for e in g.menu_entries(individuals) if g.re.search(r"Annuler|Défaire|Rétablir", e.split("/")[-1])]
    c.check(not undo, "no menu entry of the query window undoes", str(undo))
    g.menu(individuals, "Fichier/Répertoire des Images")
    folders = g.wait(lambda: next((w for w in prog.windows() if g.role(w) != "frame"
                                   and "Répertoires Images" in (w.name or "")), None), 10,
                     "the wizard 'Répertoires Images'")
    look_at(folders, "image-folders")
    g.key("Escape")
    time.sleep(1)
    c.check(not [w for w in prog.windows() if "Répertoires Images" in (w.name or "")],
            "Escape closes the folders' wizard", str(prog.titles()))

    # A record editor, from a double click on the first individual, and its Viewer tab.
    cells = [cell for cell in showing(individuals, "table cell") if cell.name == "P1-1"]
    c.check(bool(cells), "the individuals' window shows the first individual")
    if cells:
        g.double_click(cells[0])
        time.sleep(2)
    editors = [w for w in g.subwindows(win) if w.name.startswith("Propriétés < ")]
    c.check(len(editors) == 1, "a double click on a record opens its editor", str([w.name for w in editors]))
    if editors:
        look_at(editors[0], "record-editor", win)
        viewer = [t for t in g.find_all(editors[0], role="page tab") if t.name == "Afficher les Images"]
        c.check(bool(viewer), "the record editor offers its images' tab")
        if viewer:
            g.click(viewer[0])
            look_at(editors[0], "record-editor-viewer", win)


def images_tour(images):
    """The thumbnails of the "Images" module and the image window of its photograph."""
    tabs = g.find(images, role="page tab list", showing=True)
    g.click(g.find(tabs, role="page tab", name="Images"))
    time.sleep(2)
    look_at(images, "thumbnails", win)
    photo = [cell for cell in showing(images, "table cell") if (cell.name or "").endswith(".jpg")]
    c.check(bool(photo), "the thumbnail grid shows the sample's photograph")
    if photo:
        g.double_click(photo[0])
        image = prog.wait_window(r".*\.jpg", timeout=10)
        look_at(image, "image-window")
        # Moved aside, as a user would, to uncover the windows under it.
        subprocess.run(["xdotool", "search", "--name", g.re.escape(image.name), "windowmove", "%@", "640", "560"],
                       capture_output=True)
        time.sleep(0.5)


base = g.sample_base()
prog = g.start(base)
code = None
try:
    win = prog.wait_window("Ombrelys - Demo")
    box = message(prog, 2)
    c.check(box is None, "the sample opens without a message", str(box and box["text"]))
    look_at(win, "main-window")
    tree = g.find(win, role="tree")
    rows = [r[1] for r in g.tree_items(tree)]
    c.info(f"main tree: {rows}")
    modules = [t.split(" < ")[0] for t in rows if " < " in t and t.split(" < ")[0]
               not in ("Botanistes", "Localités", "Taxons")]
    for plug_in in ("Inventaires", "Herbiers", "Images"):
        c.check(plug_in in modules, f"the add-in module {plug_in!r} is in the main tree", str(modules))

    # ---- the structure editor, first: it closes the child windows when it opens
    g.menu(win, "Fichier/Modifier la Base de données")
    structure = prog.wait_window(g.re.escape("Ombrelys - Demo - < Structure >"))
    look_at(structure, "structure-editor")
    c.check(not [w for w in prog.windows() if w.name == "Ombrelys - Demo"], "the main window hides behind the editor",
            str(prog.titles()))
    g.menu(structure, "Fichier/Fermer")
    box = message(prog, 3)
    c.check(box is None, "closing the unchanged structure asks nothing", str(box and box["text"]))
    win = prog.wait_window("Ombrelys - Demo")
    time.sleep(1)
    c.check(True, "the main window comes back")
    tree = g.find(win, role="tree")

    # ---- each module's records in its query window
    for module in dict.fromkeys(modules):
        sub = open_from_tree(rf"{g.re.escape(module)} < \d+ >", rf"Base < {g.re.escape(module)} >", f"records-{module}")
        if module == "Individus":
            individuals_tour(sub)
        elif module == "Images":
            images_tour(sub)

    # ---- the three browsers
    for family, title in (("Taxons", "Base < Taxons >"), ("Localités", "Base < Localités >"),
                          ("Botanistes", "Base < Botanistes >")):
        open_from_tree(rf"{family} < \d+ >", g.re.escape(title), f"browser-{family}")

    c.info(f"child windows: {[w.name for w in g.subwindows(win) if w.name]}")

    # ---- the main window's menus: about box, optimisation question
    before = [w.name for w in prog.windows()]
    g.menu(win, "?/à propos")
    about = g.wait(lambda: next((w for w in prog.windows() if w.name not in before), None), 10, "the about box")
    look_at(about, "about-box")
    g.key("Escape")
    time.sleep(1)
    c.check(not [w for w in prog.windows() if w.name not in before], "Escape closes the about box", str(prog.titles()))
    g.menu(win, "Fichier/Optimiser la base de données")
    box = message(prog, 10)
    c.check(box is not None and len(box["buttons"]) == 2, "the optimisation asks first", str(box and box["text"]))
    if box:
        look_at(box["node"], "optimisation-question")
        g.press(box["node"], "No|Non")
        prog.wait_closed(role="alert")
except Exception as error:
    c.check(False, "the probe ran to its end", repr(error))
    shot("failure")
    for w in prog.windows():
        c.info(g.dump(w, 14)[:6000])
finally:
    shown = prog.titles() if prog.running() else "none"
    c.info(f"windows before quitting: {shown}")
    if prog.running():
        try:
            g.menu(win, "Fichier/Quitter")
            asked = []
            for _ in range(5):
                box = message(prog, 3)
                if not box:
                    break
                asked.append(box["text"])
                g.press(box["node"], "Non|No")
                prog.wait_closed(role="alert")
            c.check(not asked, "quitting with every window open asks nothing", str(asked))
            prog.proc.wait(10)
        except (g.GuiError, subprocess.TimeoutExpired) as error:
            c.info(f"on quitting: {error!r}; still shown: {prog.titles() if prog.running() else 'none'}")
    code = prog.proc.poll()
    c.check(code == 0, "the program ends by 'Fichier/Quitter' with every window open, exit code 0",
            f"exit code {code}")
    prog.close(quit_menu=None)
c.finish()
