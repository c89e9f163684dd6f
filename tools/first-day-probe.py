"""A botanist's first day on the real program, run by hand (not by CI) with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/first-day \\
        bash ../shared/tools/gui/run.sh tools/first-day-probe.py

A new base; a botanist, a locality and a taxon through their browsers' wizards; an
individual through the record editor and its wizard, with an identification of that
taxon; a query with a condition, run and exported as CSV. Each window is photographed in
GUI_OUT (01-....png and on); the checks print PASS or FAIL lines, and a step that cannot
go on prints the accessible tree of the windows shown and stops the probe.
"""
import os
import time

import ombrelgui as g
from probe_kit import maximise, message, numbered_shots, quit_unsaved, showing, subwindow

MAIN = "Ombrelys - Flore"
c = g.Checks()
shot = numbered_shots(c)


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


DESCRIPTORS = {"Type Biologique": "Phanérophyte", "Dominance": "2", "Relief": "Pente"}
CHOICES = {"Taxon": "Rosaceae", "Déterminateur": "Dupont Jean"}
TEXTS = {"Commentaire": "Premier relevé de la journée", "Date Détermination": "15/07/2024"}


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
        box = message(prog, 1.5)
        if box:
            shot("wizard-refused")
            g.press(box["node"], box["buttons"][0])
            raise g.GuiError(f"the wizard {prefix!r} refused {last!r}: {box['text']!r}")
        if last.startswith("< "):
            break


def node(tree, name):
    return g.find(tree, role="table cell", name=name)


def shown_buttons(window):
    """The names of the record toolbar's buttons shown."""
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


def add_in_browser(module, title, values, picture):
    """Opens the module's browser from the main tree, adds one record through its wizard
    (values typed into the page's first fields) and waits for the tree to count it."""
    g.double_click(node(tree, module + r" < \d+ >"))
    browser = subwindow(win, f"Base < {module} >")
    maximise(browser, wide=400, checks=c)
    shot(f"{picture}-browser")
    g.click(g.find(win, role="push button", name="Ajouter", showing=True))
    wiz = wizard(title)
    for field, value in zip(g.find_all(wiz, role="text", showing=True), values):
        fill(field, value)
    shot(f"{picture}-wizard")
    cancel = [label.name for label in g.find_all(wiz, role="label", showing=True) if "Annuler" in (label.name or "")]
    c.check(cancel == ["< Annuler >"], "the wizard's cancel command reads '< Annuler >'", str(cancel))
    command(wiz, "< Valider >")
    g.wait(lambda: not dialogs(title), 10, f"the wizard {title!r} to close")
    g.wait(lambda: node(tree, module + r" < 1 >"), 10, f"one record counted under {module}")
    c.check(True, f"one record of {module} is added through the wizard")
    shot(f"{picture}-added")
    return browser


def save(editor):
    """The record editor's "Sauver", a message it shows said and answered."""
    g.act(g.find(editor, role="push button", name="Sauver"))
    box = message(prog, 2)
    if box:
        c.info(f"on saving: {box['title']!r}: {box['text']!r}")
        shot("record-editor-save-message")
        g.press(box["node"], box["buttons"][0])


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

    # ---- a botanist, a locality and a taxon, each through its browser's wizard
    botanists = add_in_browser("Botanistes", "< Nouveau botaniste >", ["Dupont Jean", "J.D."], "botanist")
    localities = add_in_browser("Localités", " (Nouvelle Localité)", ["Col du Lautaret", "6.4", "45.03"], "locality")
    taxa = add_in_browser("Taxons", "Nouvelle famille", ["Rosaceae"], "taxon")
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
    maximise(editor, wide=400, checks=c)
    shot("record-editor-new")
    editor_buttons = shown_buttons(win)
    c.check("Ajouter" not in editor_buttons and "Parent" not in editor_buttons,
            "the record toolbar leaves the browser's buttons when a record editor is active", str(editor_buttons))
    g.act(g.find(editor, role="push button", name="Assistant"))
    run_wizard("< Individu", "individual-wizard")
    g.wait(lambda: not dialogs("< Individu"), 10, "the individual's wizard to close")
    shot("record-editor-filled")
    save(editor)
    g.wait(lambda: node(tree, r"Individus < 1 >"), 10, "one individual counted")
    c.check(True, "an individual is saved from the record editor")
    shot("record-editor-saved")

    # its identification: a new record under the individual, of the identifications
    add = next(b for b in g.find_all(editor, role="push button", showing=True)
               if "Nouvel élément" in (b.description or ""))
    # The add button's menu (not on the bus): the modules under the individual, "Déterminations"
    # first, then "Ajouter via l'assistant" last.
    g.click(add)
    time.sleep(0.5)
    shot("identification-menu")
    g.key("Up", "Return")
    time.sleep(0.5)
    g.click(add)
    time.sleep(0.5)
    g.key("Down", "Return")
    time.sleep(1)
    # The wizard opens on the identifier's page; the taxon is on the page before it.
    wiz = wizard("< Détermination")
    c.info(f"the identification's wizard opens on {wiz.name!r}")
    command(wiz, "<< Taxon")
    g.wait(lambda: any(" - Taxon" in w.name for w in dialogs("< Détermination")), 10, "the taxon's page")
    run_wizard("< Détermination", "identification-wizard")
    g.wait(lambda: not dialogs("< Détermination"), 10, "the identification's wizard to close")
    shot("identification-filled")
    dates = [cell.name for cell in g.find_all(editor, role="table cell") if "2024" in (cell.name or "")]
    c.check(set(dates) == {"15 juillet 2024"}, "the identification's date is shown in French", str(dates))
    save(editor)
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
    for table in showing(query, "table"):
        c.info(f"a table shown: {[cell.name for cell in g.find_all(table, role='table cell')][:30]}")
    g.menu(query, "Fichier/Exporter...")
    dialog = prog.wait_window(role="dialog")
    shot("query-export-dialog")
    exported = os.path.join(g.OUT, "Flore.csv")
    g.type_text(exported, g.find(dialog, role="text", showing=True))
    g.key("Return")
    box = message(prog, 3)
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
    # The row's first cell, its individual: the modules joined to the individuals add columns,
    # so the taxon's cell may lie beyond the right edge.
    first = next(cell for cell in showing(query, "table cell") if cell.name in ("1", "Rosaceae"))
    g.double_click(first)
    # Windows now open at a usable size rather than maximised, so the frame's title does not
    # name the editor: its entry checked in the window menu tells that it came forward.
    g.wait(lambda: any(e.startswith("Propriétés") and e.endswith("*") for e in window_list(query) or []),
           10, "the record editor to come forward")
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
    # The end of the day: quit, leaving the query unsaved.
    c.info(f"windows at the end: {prog.titles() if prog.running() else 'none'}")
    quit_unsaved(prog, c)
c.finish()
