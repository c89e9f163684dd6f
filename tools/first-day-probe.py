"""A botanist's first day on the real program, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/first-day \\
        bash ../shared/tools/gui/run.sh tools/first-day-probe.py

A new base; a botanist, a locality and a taxon through their browsers' wizards; an
individual through the record editor and its wizard, with an identification of that
taxon; a query with a condition, run and exported as CSV. Each window is photographed in
GUI_OUT (01-....png and on); the checks print PASS or FAIL lines, and a step that cannot
go on prints the accessible tree of the windows shown and stops the probe.
"""
import csv
import os
import time

import ombrelgui as g

MAIN = "Ombrelys - Flore"
c = g.Checks()
shots = iter(range(1, 100))


def shot(what):
    path = g.screenshot(f"{next(shots):02d}-{what}.png")
    c.info(f"screenshot {os.path.basename(path)}")


def fill(field, text):
    """Replaces a field's text by typing, as a user does."""
    g.click(field)
    g.key("ctrl+a")
    g.xdotool("type", "--delay", 30, text)


def dialogs(prefix=""):
    return [w for w in prog.windows() if g.role(w) != "frame" and w.name.startswith(prefix)]


def wizard(prefix=""):
    return g.wait(lambda: next(iter(dialogs(prefix)), None), 10, f"a wizard titled {prefix!r}...")


def command(window, name):
    """Clicks the visible label command of a wizard page ("< Valider >", "Dominance >>")."""
    g.click(g.find(window, role="label", name=name, showing=True))


def subwindow(window, title):
    return g.wait(lambda: next((w for w in g.subwindows(window) if g.re.fullmatch(title, w.name)), None), 10,
                  f"a child window {title!r}")


def maximise(sub):
    """Maximises a child window by a double click on its title bar, as a user does."""
    extents = sub.queryComponent().getExtents(g.pyatspi.DESKTOP_COORDS)
    c.info(f"child window {sub.name!r} opens at {extents.width}x{extents.height}")
    if extents.width > 400:  # opened maximised, as the one before it was left
        return
    g.xdotool("mousemove", "--sync", extents.x + 30, extents.y + 6)
    g.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    time.sleep(0.5)


def popup_entry(name):
    """A showing entry of a pop-up menu of the program (a top-level window of its own)."""
    def lookup():
        for item, _ in g.walk(prog.app()):
            if g.role(item) in ("menu item", "check menu item") and g._plain(item.name) == name \
                    and "showing" in g.states(item):
                return item
        return None
    return g.wait(lookup, 5, f"the menu entry {name!r}")


DESCRIPTORS = {"Type Biologique": "Phanérophyte", "Dominance": "2", "Relief": "Pente"}
CHOICES = {"Taxon": "Rosaceae", "Déterminateur": "Dupont Jean"}
TEXTS = {"Commentaire": "Premier relevé de la journée", "Date Détermination": "15/07/2024"}


def message(timeout):
    """The message box shown within timeout seconds, or None."""
    try:
        return prog.message_box(timeout=timeout)
    except g.GuiError:
        return None


def showing(root, role):
    return [n for n in g.find_all(root, role=role) if "showing" in g.states(n)]


def run_wizard(prefix, picture):
    """Fills each page of a record's wizard as a botanist would, then finishes it."""
    for page in range(20):
        wiz = wizard(prefix)
        field = wiz.name.split(" - ", 2)[-1].split(" = ")[0]
        c.info(f"wizard page {field!r}")
        rows = [cell for cell in showing(wiz, "table cell") if cell.name == CHOICES.get(field)]
        if field in DESCRIPTORS:
            # A list of the base's descriptors, empty in a new base: one is added, then chosen.
            bar = showing(wiz, "tool bar")[0]
            g.click(showing(bar, "push button")[0])
            ask = prog.wait_window(role="dialog", title=field)
            g.type_text(DESCRIPTORS[field], g.find(ask, role="text"))
            g.press(ask, "OK")
            g.wait(lambda: not dialogs(field), 5, "the descriptor question to close")
            items = g.wait(lambda: showing(showing(wiz, "tree")[-1], "table cell"), 5, "the new descriptor")
            g.click(items[-1])
        elif rows:
            g.click(rows[0])
            time.sleep(0.5)
            c.info(f"after a click on {rows[0].name!r} the page reads {wizard(prefix).name!r}")
        elif field in TEXTS:
            texts = showing(wiz, "text")
            fill(texts[0] if field.startswith("Date") else texts[-1], TEXTS[field])
        if field == "Date Détermination":
            # The identifier shares the date's page.
            g.click(next(cell for cell in showing(wiz, "table cell") if cell.name == "Dupont Jean"))
        if page == 0:
            shot(picture)
        labels = [label.name for label in showing(wiz, "label") if label.name]
        last = labels[-1]
        command(wiz, last)
        box = message(1.5)
        if box:
            shot("wizard-refused")
            g.press(box["node"], box["buttons"][0])
            raise g.GuiError(f"the wizard {prefix!r} refused {last!r}: {box['text']!r}")
        if last.startswith("< "):
            break


def node(tree, name):
    return g.find(tree, role="table cell", name=name)


def toolbar_buttons(window):
    return {b.name for b in g.find_all(g.find(window, role="tool bar", name="tbform1"), role="push button|check box")
            if "showing" in g.states(b)}


def shown_buttons(window):
    bar = g.find(window, role="tool bar", name="tbform1")
    return [b.name for b in g.children(bar) if g.role(b) in ("push button", "check box") and b.name
            and "showing" in g.states(b)]


def window_list(sub):
    """The "Fenêtre" menu entries of a child window, read shut; the checked one marked '*'."""
    bar = g.find(sub, role="menu bar")
    menus = [m for m in g.children(bar) if g.role(m) == "menu item" and g._plain(m.name) == "Fenêtre"]
    if not menus:
        return None
    entries = []
    for child, _ in g.walk(menus[0]):
        if g.role(child) in ("menu item", "check menu item") and child is not menus[0]:
            entries.append(child.name + ("*" if "checked" in g.states(child) else ""))
    return entries


base = os.path.join(g.OUT, "Flore.obx")
for old in (base, os.path.join(g.OUT, "Flore.csv")):
    if os.path.exists(old):
        os.remove(old)
prog = g.start()
try:
    # ---- a fresh start: no base yet, perhaps the file-type question
    win = prog.wait_window("Ombrelys.*")
    try:
        box = prog.message_box(timeout=5)
        c.info(f"at start: {box['title']!r}: {box['text']!r}")
        g.press(box["node"], "Non|No")
        prog.wait_closed(role="alert")
    except g.GuiError:
        pass
    shot("start")

    # ---- a new base
    g.menu(win, "Fichier/Nouvelle Base de données")
    dialog = prog.wait_window(role="dialog")
    shot("new-base-dialog")
    g.type_text(base, g.find(dialog, role="text", showing=True))
    g.key("Return")
    win = prog.wait_window(MAIN + ".*")
    tree = g.find(win, role="tree")
    c.check(os.path.exists(base), "the new base is made", base)
    c.check([t for _, t, _ in g.tree_items(tree)][:2] == ["Flore", "Botanistes < 0 >"], "the main tree shows the new base")
    shot("new-base")

    # ---- a botanist, through the botanist browser's wizard
    g.double_click(node(tree, r"Botanistes < \d+ >"))
    botanists = subwindow(win, r"Base < Botanistes >")
    maximise(botanists)
    shot("botanist-browser")
    g.click(g.find(win, role="push button", name="Ajouter", showing=True))
    wiz = wizard("< Nouveau botaniste >")
    texts = g.find_all(wiz, role="text", showing=True)
    fill(texts[0], "Dupont Jean")
    fill(texts[1], "J.D.")
    shot("botanist-wizard")
    cancel = [l.name for l in g.find_all(wiz, role="label", showing=True) if "Annuler" in (l.name or "")]
    c.check(cancel == ["< Annuler >"], "the wizard's cancel command reads '< Annuler >'", str(cancel))
    command(wiz, "< Valider >")
    g.wait(lambda: not dialogs("< Nouveau botaniste >"), 10, "the botanist wizard to close")
    g.wait(lambda: node(tree, r"Botanistes < 1 >"), 10, "one botanist counted")
    c.check(True, "a botanist is added through the wizard")
    shot("botanist-added")

    # ---- a locality, through the locality browser's wizard
    g.double_click(node(tree, r"Localités < \d+ >"))
    localities = subwindow(win, r"Base < Localités >")
    maximise(localities)
    shot("locality-browser")
    g.click(g.find(win, role="push button", name="Ajouter", showing=True))
    wiz = wizard(" (Nouvelle Localité)")
    texts = g.find_all(wiz, role="text", showing=True)
    fill(texts[0], "Col du Lautaret")
    fill(texts[1], "6.4")
    fill(texts[2], "45.03")
    shot("locality-wizard")
    command(wiz, "< Valider >")
    g.wait(lambda: not dialogs(" (Nouvelle Localité)"), 10, "the locality wizard to close")
    g.wait(lambda: node(tree, r"Localités < 1 >"), 10, "one locality counted")
    c.check(True, "a locality is added through the wizard")
    shot("locality-added")

    # ---- a taxon, through the taxon browser's wizard
    g.double_click(node(tree, r"Taxons < \d+ >"))
    taxa = subwindow(win, r"Base < Taxons >")
    maximise(taxa)
    shot("taxon-browser")
    g.click(g.find(win, role="push button", name="Ajouter", showing=True))
    wiz = wizard("Nouvelle famille")
    fill(g.find_all(wiz, role="text", showing=True)[0], "Rosaceae")
    shot("taxon-wizard")
    command(wiz, "< Valider >")
    g.wait(lambda: not dialogs("Nouvelle famille"), 10, "the taxon wizard to close")
    g.wait(lambda: node(tree, r"Taxons < 1 >"), 10, "one taxon counted")
    c.check(True, "a taxon is added through the wizard")
    shot("taxon-added")
    browser_buttons = shown_buttons(win)
    c.info(f"record toolbar with the taxon browser active: {browser_buttons}")
    listed = window_list(taxa)
    c.check(listed == ["Base < Botanistes >", "Base < Localités >", "Base < Taxons >*"],
            "the taxon browser's window menu lists the open windows, the active one checked", str(listed))
    for browser in (botanists, localities, taxa):
        panels = [label.name for label in g.find_all(browser, role="label") if label.name]
        c.check("NULL" not in panels, f"the status bar of {browser.name!r} shows no 'NULL'", str(panels))

    # ---- an individual, through the record editor and its wizard
    g.click(node(tree, r"Individus < \d+ >"))
    pane = g.find(win, role="tool bar", name="Toolbar2")
    g.click(g.find_all(pane, role="push button", showing=True)[0])
    editor = subwindow(win, r"Propriétés < Individu.*")
    maximise(editor)
    shot("record-editor-new")
    editor_buttons = shown_buttons(win)
    c.check("Ajouter" not in editor_buttons and "Parent" not in editor_buttons,
            "the record toolbar leaves the browser's buttons when a record editor is active", str(editor_buttons))
    g.act(g.find(editor, role="push button", name="Assistant"))
    run_wizard("< Individu", "individual-wizard")
    g.wait(lambda: not dialogs("< Individu"), 10, "the individual's wizard to close")
    shot("record-editor-filled")
    g.act(g.find(editor, role="push button", name="Sauver"))
    time.sleep(1)
    try:
        box = prog.message_box(timeout=3)
        c.info(f"on saving: {box['title']!r}: {box['text']!r}")
        shot("record-editor-save-message")
        g.press(box["node"], box["buttons"][0])
    except g.GuiError:
        pass
    g.wait(lambda: node(tree, r"Individus < 1 >"), 10, "one individual counted")
    c.check(True, "an individual is saved from the record editor")
    shot("record-editor-saved")

    # its identification: a new record under the individual, of the identifications
    tools = g.find_all(editor, role="tool bar")
    add = next(b for b in g.find_all(editor, role="push button", showing=True)
               if "Nouvel élément" in (b.description or ""))
    # The add button's menu (not on the bus): "Déterminations", then "Ajouter via l'assistant".
    g.click(add)
    time.sleep(0.5)
    shot("identification-menu")
    g.key("Down", "Down", "Return")
    time.sleep(0.5)
    g.click(add)
    time.sleep(0.5)
    g.key("Down", "Return")
    time.sleep(1)
    # The wizard opens on the identifier's page; the taxon is on the page before it.
    wiz = wizard("< Détermination")
    c.info(f"the identification's wizard opens on {wiz.name!r}")
    command(wiz, "<< Taxon")
    wiz = g.wait(lambda: next((w for w in dialogs("< Détermination") if " - Taxon" in w.name), None), 10,
                 "the taxon's page")
    time.sleep(0.5)
    run_wizard("< Détermination", "identification-wizard")
    g.wait(lambda: not dialogs("< Détermination"), 10, "the identification's wizard to close")
    shot("identification-filled")
    dates = [cell.name for cell in g.find_all(editor, role="table cell") if "2024" in (cell.name or "")]
    c.check(set(dates) == {"15 juillet 2024"}, "the identification's date is shown in French", str(dates))
    g.act(g.find(editor, role="push button", name="Sauver"))
    box = message(2)
    if box:
        c.info(f"on saving: {box['title']!r}: {box['text']!r}")
        g.press(box["node"], box["buttons"][0])
    g.wait(lambda: node(tree, r"Déterminations < 1 >"), 10, "one identification counted")
    c.check(True, "the individual's identification is saved from the record editor")
    shot("identification-saved")

    # ---- a query with a condition, run and exported
    g.click(node(tree, r"Requêtes"))
    g.click(showing(pane, "push button")[0])
    time.sleep(2)
    c.info(f"after a new query: {[w.name for w in g.subwindows(win)]}")
    shot("query-new")
    query = subwindow(win, r"Requête < .* >")
    g.click(g.find(query, role="page tab", name="Critères"))
    time.sleep(0.5)
    fields = g.find(query, role="tree", showing=True)
    g.double_click(g.find(fields, role="table cell", name="Dominance"))
    time.sleep(1)
    shot("query-condition-added")
    conditions = next(t for t in showing(query, "table")
                      if any(cell.name == "Individus.Dominance" for cell in g.find_all(t, role="table cell")))
    cells = g.find_all(conditions, role="table cell")
    operator = next(i for i, cell in enumerate(cells) if cell.name == "Egale")
    # The value column may run past the grid's right edge: its visible part is clicked.
    value = cells[operator + 1].queryComponent().getExtents(g.pyatspi.DESKTOP_COORDS)
    edge = conditions.queryComponent().getExtents(g.pyatspi.DESKTOP_COORDS)
    x = min(value.x + value.width // 2, edge.x + edge.width - 20)
    g.xdotool("mousemove", "--sync", x, value.y + value.height // 2)
    # A press records the row; a right press on it opens the row's editor at the value.
    g.xdotool("click", 1)
    time.sleep(0.3)
    g.xdotool("click", 3)
    time.sleep(0.5)
    shot("query-value-editor")
    g.xdotool("type", "--delay", 30, "2")
    g.key("Return")
    time.sleep(0.5)
    shot("query-condition-value")
    c.info(f"the condition reads {[cell.name for cell in g.find_all(conditions, role='table cell') if cell.name]}")
    g.click(g.find(win, role="check box", name="Mode", showing=True))
    time.sleep(2)
    shot("query-results")
    results = [t for t in showing(query, "table")]
    for t in results:
        c.info(f"a table shown: {[cell.name for cell in g.find_all(t, role='table cell')][:30]}")
    g.menu(query, "Fichier/Exporter...")
    dialog = prog.wait_window(role="dialog")
    shot("query-export-dialog")
    exported = os.path.join(g.OUT, "Flore.csv")
    g.type_text(exported, g.find(dialog, role="text", showing=True))
    g.key("Return")
    box = message(3)
    if box:
        c.info(f"after the export: {box['title']!r}: {box['text']!r}")
        shot("query-export-message")
        g.press(box["node"], box["buttons"][0])
    g.wait(lambda: os.path.exists(exported), 10, "the CSV file")
    with open(exported, encoding="utf-8", errors="replace") as f:
        text = f.read()
    c.info(f"the CSV file: {text[:400]!r}")
    c.check("Phanérophyte" in text or "Pente" in text, "the exported CSV holds the individual found")
    shot("query-exported")

    # ---- the record editor opened from the query's result, then the query again
    query_buttons = shown_buttons(win)
    c.info(f"record toolbar with the query active: {query_buttons}")
    first = next(cell for cell in showing(query, "table cell") if cell.name == "Rosaceae")
    g.double_click(first)
    g.wait(lambda: "[Propriétés" in prog.windows()[0].name, 10, "the record editor to come forward")
    shot("record-editor-from-query")
    editor_buttons = shown_buttons(win)
    c.check("Mode" not in editor_buttons and "Sauvegarder" not in editor_buttons,
            "the query's buttons leave the record toolbar while its record editor is active", str(editor_buttons))
    listed = window_list(query)
    c.check(listed is not None and len([e for e in listed if e.endswith("*")]) == 1
            and any(e.startswith("Propriétés") and e.endswith("*") for e in listed),
            "the query's window menu checks the record editor, active", str(listed))
except g.GuiError as error:
    c.check(False, "the probe ran to its end", str(error))
    shot("failure")
    for w in prog.windows():
        c.info(g.dump(w, 14)[:6000])
finally:
    c.info(f"windows at the end: {prog.titles() if prog.running() else 'none'}")
    code = prog.close()
c.finish()
