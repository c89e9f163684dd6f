"""The maps of the sample base on the real program, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/mapgui \\
        bash ../shared/tools/gui/run.sh tools/map-probe.py

A query on the individuals, run, its "Carte" tab on the "Carte de Paimpont": the sample's
point on it and in the point list; the map exported as .kml ("Exporter la Carte") and .gtm
("Exporter..."); a distance measured between two points; a region dragged on the map while
its "Région" button is pressed, confirmed into the query's conditions; then a region drawn in the dialog of the toolbar's "Ajouter" menu, "depuis une Carte",
its wizard confirmed and the query run again with the region's conditions.
Then the locality browser's "Exporter..." as .scr and .bmp. The files written are read by
xmllint, gpsbabel and file. Each window is photographed in GUI_OUT (01-....png and on); the
checks print PASS or FAIL lines, and a step that cannot go on prints the accessible tree of
the windows shown and stops the probe.
"""
import os
import subprocess
import time

import ombrelgui as g
from probe_kit import extents, maximise, message, numbered_shots, quit_unsaved, showing, subwindow

c = g.Checks()
shot = numbered_shots(c)


def answer_message(what, timeout=2):
    box = message(prog, timeout)
    if box:
        c.info(f"{what}: {box['title']!r}: {box['text']!r}")
        shot(f"{what}-message")
        g.press(box["node"], box["buttons"][0])
    return box


def save_as(window, entry, path, what):
    """Writes a file through a window's menu entry and its file dialog; the message shown, if any,
    is said and answered."""
    if os.path.exists(path):
        os.remove(path)
    g.menu(window, entry)
    dialog = prog.wait_window(role="dialog")
    g.type_text(path, g.find(dialog, role="text", showing=True))
    g.key("Return")
    box = answer_message(what, 3)
    written = g.wait(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 10, f"the file {path}") \
        if not box else os.path.exists(path)
    c.check(bool(written) and not box, f"{entry!r} writes {os.path.basename(path)}",
            box["text"] if box else f"{os.path.getsize(path) if os.path.exists(path) else 0} bytes")


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True, errors="replace")
    return done.returncode, (done.stdout + done.stderr).strip()


def map_button(query, tip):
    """A button of the map's toolbar, by its tip."""
    return next(n for n in g.find_all(query, name=g.re.escape(tip), showing=True)
                if g.role(n) in ("push button", "toggle button", "check box"))


def picture(query):
    """The map's picture: the part of the Carte tab under the map's toolbar and left of its list."""
    bar = extents(map_button(query, "Rafraîchit la Carte"))
    pane = extents(g.find(query, role="page tab list", showing=True))
    grids = [extents(t) for t in showing(query, "table") if extents(t).x > bar.x]
    right = min([t.x for t in grids if t.x > bar.x + 100] or [pane.x + pane.width])
    top = bar.y + bar.height + 4
    bottom = pane.y + pane.height - 30
    return bar.x, top, right, bottom


def drag(x1, y1, x2, y2, between=None):
    g.xdotool("mousemove", "--sync", x1, y1)
    g.xdotool("mousedown", 1)
    for step in range(1, 11):
        g.xdotool("mousemove", "--sync", x1 + (x2 - x1) * step // 10, y1 + (y2 - y1) * step // 10)
        time.sleep(0.03)
    if between:
        between()
    g.xdotool("mouseup", 1)
    time.sleep(0.8)


def result_cells(query):
    return [cell.name for table in showing(query, "table") for cell in g.find_all(table, role="table cell")]


def point_rows(query):
    """The rows of the map's point list, read from its cells."""
    grids = [t for t in showing(query, "table")]
    return [[cell.name for cell in g.find_all(t, role="table cell")] for t in grids]


base = g.sample_base()
for name in ("Paimpont.kml", "Paimpont.gtm", "Localites.scr", "Localites.bmp"):
    if os.path.exists(os.path.join(g.OUT, name)):
        os.remove(os.path.join(g.OUT, name))
prog = g.start(base)
try:
    win = prog.wait_window("Ombrelys.*")
    answer_message("at start", 3)
    tree = g.find(win, role="tree")
    shot("start")

    # ---- a new query on the individuals, run
    g.click(g.find(tree, role="table cell", name=r"Requêtes.*"))
    pane = g.find(win, role="tool bar", name="Toolbar2")
    g.click(showing(pane, "push button")[0])
    query = subwindow(win, r"Requête < .* >")
    maximise(query)
    g.click(g.find(win, role="check box", name="Mode", showing=True))
    time.sleep(2)
    shot("query-run")

    # ---- its Carte tab, on the sample map
    g.click(g.find(query, role="page tab", name="Carte"))
    time.sleep(1.5)
    shot("map-tab")
    combos = showing(query, "combo box")
    c.info(f"combo boxes on the map: {[(n.name, g.text_of(n)) for n in combos]}")
    maps = next(n for n in combos if extents(n).x > extents(query).x + 100)
    g.click(maps)
    time.sleep(0.8)
    shot("map-list")
    entry = g.wait(lambda: next((n for w in prog.windows() for n in g.find_all(w, name="Carte de Paimpont")
                                 if g.role(n) in ("list item", "menu item", "table cell")), None), 5,
                   "the sample map in the list of maps")
    g.click(entry)
    time.sleep(2)
    path = shot("map-paimpont")
    c.info(f"the map list reads {g.text_of(maps)!r}")
    c.info(f"the map's labels: {[n.name for n in showing(query, 'label') if n.name]}")
    # The site's point in the map's colours (yellow fill, red outline) on the picture.
    left, top, right, bottom = picture(query)
    # The site's point: a small cross of the points' red outline, inside the region's red frame.
    code, out = run("convert", path, "-crop", f"{right - left - 16}x{bottom - top - 16}+{left + 8}+{top + 8}",
                    "+repage", "-fill", "black", "+opaque", "rgb(255,0,0)", "-fill", "white", "-opaque",
                    "rgb(255,0,0)", "-format", "%[fx:mean*w*h]", "info:")
    c.check(code == 0 and float(out or 0) > 0, "the sample's point is drawn on the 'Carte de Paimpont'",
            f"{out} pixels of the points' red")
    # The point list, in front of the picture while "mapdata" is pressed.
    g.click(map_button(query, "Basculer en mode Carte/Effecti"))
    time.sleep(1)
    shot("map-point-list")
    rows = point_rows(query)
    c.check(any("Bretagne - Forêt de Paimpont" in cell for grid in rows for cell in grid),
            "the point list holds the sample's locality", str(rows))
    g.click(map_button(query, "Basculer en mode Carte/Effecti"))
    time.sleep(1)

    # ---- the map exported as .kml and .gtm
    kml = os.path.join(g.OUT, "Paimpont.kml")
    gtm = os.path.join(g.OUT, "Paimpont.gtm")
    # On the Carte tab, "Exporter la Carte" and "Exporter..." both export the map.
    save_as(query, "Fichier/Exporter la Carte", kml, "map-kml")
    save_as(query, "Fichier/Exporter...", gtm, "map-gtm")
    if os.path.exists(kml):
        code, out = run("xmllint", "--noout", kml)
        c.check(code == 0, "xmllint reads the .kml as well-formed XML", out)
        with open(kml, encoding="utf-8", errors="replace") as f:
            text = f.read()
        c.info(f"the .kml: {text[:600]!r}")
        c.check(text.count("<Placemark") >= 1, "the .kml holds the points as placemarks", f"{text.count('<Placemark')}")
    if os.path.exists(gtm):
        code, out = run("gpsbabel", "-i", "gtm", "-f", gtm, "-o", "unicsv", "-F", "-")
        c.info(f"gpsbabel on the .gtm: {out[:800]!r}")
        c.check(code == 0 and len(out.splitlines()) >= 2, "gpsbabel reads the .gtm's waypoints", out[:200])
        c.info(f"file: {run('file', gtm)[1]}")

    # ---- a distance measured on the map
    left, top, right, bottom = picture(query)
    c.info(f"the map's picture lies at x {left}..{right}, y {top}..{bottom}")
    g.click(map_button(query, "Mesurer une distance entre deux points"))
    time.sleep(0.5)
    drag(left + (right - left) // 4, top + (bottom - top) // 2, left + 3 * (right - left) // 4, top + (bottom - top) // 2,
         between=lambda: (time.sleep(0.5), shot("distance-dragging")))
    shot("distance-measured")
    labels = [n.name for n in showing(query, "label") if n.name]
    c.info(f"after the distance, the map's labels: {labels}")
    g.click(map_button(query, "Mesurer une distance entre deux points"))
    time.sleep(0.5)

    # ---- a region dragged on the map, confirmed, run
    # A region that brings no wizard is a failed check; the probe goes on to the exports.
    try:
        before = point_rows(query)
        g.click(map_button(query, "Ajouter une région sur la carte"))
        time.sleep(0.8)
        shot("region-mode")
        drag(left + (right - left) // 5, top + (bottom - top) // 5, left + 4 * (right - left) // 5, top + 4 * (bottom - top) // 5)
        wizard = g.wait(lambda: next((w for w in prog.windows() if "Région" in (w.name or "")
                                      and g.role(w) != "frame"), None), 10, "the region's wizard")
        shot("region-wizard")
        c.info(f"the region's wizard: {wizard.name!r}, texts {[g.text_of(t) for t in showing(wizard, 'text')]}")
        commands = [n.name for n in showing(wizard, "label") if n.name and n.name.startswith("< ")]
        c.info(f"its commands: {commands}")
        g.click(g.find(wizard, role="label", name=next(n for n in commands if "Annuler" not in n), showing=True))
        g.wait(lambda: not any("Région" in (w.name or "") and g.role(w) != "frame" for w in prog.windows()), 10,
               "the region's wizard to close")
        time.sleep(2)
        shot("region-run")
        after = point_rows(query)
        c.info(f"point list before the region: {before}; after: {after}")
        g.click(map_button(query, "Ajouter une région sur la carte"))
        time.sleep(0.5)
        g.click(g.find(query, role="page tab", name="Données"))
        time.sleep(1)
        c.info(f"the result after the region: {result_cells(query)[:30]}")
        # The conditions are the builder's, in design mode.
        g.click(g.find(win, role="check box", name="Mode", showing=True))
        time.sleep(1)
        g.click(g.find(query, role="page tab", name="Critères", showing=True))
        time.sleep(1)
        shot("region-conditions")
        conditions = [cell for cell in result_cells(query) if cell in ("Supérieur", "Inférieur")]
        c.check(len(conditions) >= 4, "the region adds its conditions on the map's field", str(conditions))
        g.click(g.find(win, role="check box", name="Mode", showing=True))
        time.sleep(1)

    except g.GuiError as error:
        c.check(False, "a region dragged on the query's map brings its wizard", str(error))
        g.key("Escape")

    # ---- the same region through the toolbar's "Ajouter" menu, "depuis une Carte"
    try:
        g.click(g.find(win, role="check box", name="Mode", showing=True))
        time.sleep(1)
        g.click(g.find(query, role="page tab", name="Critères"))
        time.sleep(0.5)
        add = extents(g.find(win, role="push button", name="Ajouter", showing=True))
        # The button's menu is not on the bus: its arrow, then the last entry.
        g.xdotool("mousemove", "--sync", add.x + add.width - 4, add.y + add.height - 4)
        g.xdotool("click", 1)
        time.sleep(0.5)
        shot("add-menu")
        g.key("Up", "Return")
        dialog = prog.wait_window("Créer une requête région", timeout=10)
        time.sleep(1)
        shot("region-dialog")
        box = extents(dialog)
        bar = extents(map_button(dialog, "Rafraîchit la Carte"))
        top, bottom = bar.y + bar.height + 4, box.y + box.height - 60
        left, right = box.x + 10, box.x + box.width - 10
        c.info(f"the region dialog at {box.x},{box.y} {box.width}x{box.height}")
        drag(left + (right - left) * 2 // 5, top + (bottom - top) // 5, left + (right - left) * 3 // 5,
             top + (bottom - top) * 2 // 5)
        wizard = g.wait(lambda: next((w for w in prog.windows() if "Région" in (w.name or "")
                                      and w.name != "Créer une requête région" and g.role(w) != "frame"), None),
                        10, "the region's wizard")
        shot("region-dialog-wizard")
        c.info(f"the region's wizard: {wizard.name!r}, texts {[g.text_of(t) for t in showing(wizard, 'text')]}")
        commands = [n.name for n in showing(wizard, "label") if n.name and n.name.startswith("< ")]
        g.click(g.find(wizard, role="label", name=next(n for n in commands if "Annuler" not in n), showing=True))
        time.sleep(2)
        shot("region-dialog-conditions")
        conditions = [cell for cell in result_cells(query) if cell in ("Supérieur", "Inférieur")]
        c.check(len(conditions) >= 4, "a region drawn from 'depuis une Carte' adds its conditions", str(conditions))
        g.click(g.find(win, role="check box", name="Mode", showing=True))
        time.sleep(2)
        shot("region-dialog-run")
        c.info(f"the result after the region: {result_cells(query)[:40]}")
    except (g.GuiError, StopIteration) as error:
        c.check(False, "a region drawn from 'depuis une Carte' is confirmed and run", repr(error))
        shot("region-dialog-failure")
        g.key("Escape")

    # ---- the locality browser's export as .scr and .bmp
    g.double_click(g.find(tree, role="table cell", name=r"Localités < \d+ >"))
    browser = subwindow(win, r"Base < Localités >")
    maximise(browser)
    time.sleep(1)
    shot("locality-browser")
    c.info(f"the browser's menus: {g.menu_entries(browser)}")
    scr = os.path.join(g.OUT, "Localites.scr")
    bmp = os.path.join(g.OUT, "Localites.bmp")
    save_as(browser, "Fichier/Exporter...", scr, "locality-scr")
    save_as(browser, "Fichier/Exporter...", bmp, "locality-bmp")
    for path in (scr, bmp):
        if os.path.exists(path):
            c.info(f"file: {run('file', path)[1]}")
    if os.path.exists(scr):
        with open(scr, encoding="latin-1") as f:
            c.info(f"the .scr: {f.read()[:400]!r}")
    if os.path.exists(bmp):
        c.check("PC bitmap" in run("file", bmp)[1], "the .bmp is a Windows bitmap", run("file", bmp)[1])
    shot("locality-exported")
except (g.GuiError, StopIteration) as error:
    c.check(False, "the probe ran to its end", repr(error))
    shot("failure")
    for w in prog.windows():
        c.info(g.dump(w, 14)[:6000])
finally:
    c.info(f"windows at the end: {prog.titles() if prog.running() else 'none'}")
    # Quits as a user does, leaving the query unsaved.
    quit_unsaved(prog, c)
c.finish()
