"""What the real-program probes share: numbered screenshots, child windows and message
boxes found through the accessibility bus, and a child window maximised as a user does."""

import itertools
import os
import sqlite3
import time

import ombrelgui as g


def numbered_shots(checks):
    """A function that takes a screenshot named after the next number and what it shows,
    notes it among the checks and answers its path."""
    numbers = itertools.count(1)

    def shot(what):
        path = g.screenshot(f"{next(numbers):02d}-{what}.png")
        checks.info(f"screenshot {os.path.basename(path)}")
        return path

    return shot


def extents(node):
    return node.queryComponent().getExtents(g.pyatspi.DESKTOP_COORDS)


def showing(root, role=None, name=None):
    return g.find_all(root, role=role, name=name, showing=True)


def subwindow(window, title):
    return g.wait(lambda: next((w for w in g.subwindows(window) if g.re.fullmatch(title, w.name)), None), 10,
                  f"a child window {title!r}")


def message(prog, timeout):
    """The message box shown within timeout seconds, or None."""
    try:
        return prog.message_box(timeout=timeout)
    except g.GuiError:
        return None


def whole_text(box, checks=None):
    """A message box's whole text: a text taller than the screen is cut in the box and given
    whole in its details, which are opened here. With checks, the box and its buttons are
    checked to lie on the screen."""
    node = box["node"]
    if checks is not None:
        screen_h = int(os.environ.get("GUI_SCREEN", "1280x1024x24").split("x")[1])
        e = extents(node)
        checks.check(e.y >= 0 and e.y + e.height <= screen_h, "the message box lies on the screen", f"y={e.y} h={e.height} screen={screen_h}")
        for button in g.find_all(node, role="push button", showing=True):
            b = extents(button)
            checks.check(0 <= b.y and b.y + b.height <= screen_h, f"the button {button.name!r} lies on the screen", f"y={b.y}")
    details = [b for b in g.find_all(node, role="push button") if "tails" in (b.name or "")]
    if not details:
        return box["text"]
    g.act(details[0])
    edit = g.find(node, role="text", showing=True, timeout=10)
    return g.text_of(edit)


def maximise(sub, wide=900, checks=None):
    """Maximises a child window by a double click on its title bar, as a user does, unless
    it opened wider than wide pixels; notes its size among the checks when given."""
    box = extents(sub)
    if checks:
        checks.info(f"child window {sub.name!r} opens at {box.width}x{box.height}")
    if box.width > wide:
        return
    g.xdotool("mousemove", "--sync", box.x + 30, box.y + 6)
    g.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    time.sleep(0.8)


def drag(x1, y1, x2, y2, steps=10):
    """A drag with the left button from one place of the screen to another, in steps, as a
    hand makes it."""
    g.xdotool("mousemove", "--sync", x1, y1)
    g.xdotool("mousedown", 1)
    for step in range(1, steps + 1):
        g.xdotool("mousemove", "--sync", x1 + (x2 - x1) * step // steps, y1 + (y2 - y1) * step // steps)
        time.sleep(0.03)
    g.xdotool("mouseup", 1)


def stopped(checks, shot, prog, error):
    """A probe that cannot go on: a failed check, a screenshot and the windows' accessible
    trees."""
    checks.check(False, "the probe ran to its end", repr(error))
    shot("failure")
    for w in prog.windows():
        checks.info(g.dump(w, 14)[:6000])


def quit_unsaved(prog, checks):
    """Quits through "Fichier/Quitter" as a user does, answering No to every question so that
    nothing is saved, and checks the exit code."""
    if prog.running():
        try:
            g.menu(prog.wait_window("Ombrelys.*", timeout=3), "Fichier/Quitter")
            for _ in range(5):
                box = message(prog, 3)
                if not box:
                    break
                checks.info(f"on quitting: {box['title']!r}: {box['text']!r}")
                g.press(box["node"], "Non|No")
                prog.wait_closed(role="alert")
        except g.GuiError as error:
            checks.info(f"on quitting: {error}")
    code = prog.close()
    checks.check(code == 0, "the program quits with exit code 0", f"exit code {code}")


def main_window(prog):
    """The program's main window once shown, a message shown at start answered."""
    win = prog.wait_window("Ombrelys.*")
    box = message(prog, 3)
    if box:
        g.press(box["node"], box["buttons"][0])
    return win


def tree_row(win, row):
    """The row of that text in one of the window's trees, or None."""
    for tree in g.find_all(win, role="tree"):
        for _, text, _ in g.tree_items(tree):
            if text == row:
                return text
    return None


def modules_in_menu(path):
    """The modules that the record editor's "Nouvel élément" menu lists, in its order."""
    with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as stored:
        stored.create_collation("JETTEXT", lambda a, b: (a > b) - (a < b))
        rows = stored.execute("SELECT NomModule, [Index] FROM RVTableDefs WHERE Type='Addin' ORDER BY [Index]")
        return [name for name, _ in rows if name != "Individus"]


def value_cell(editor, caption):
    """The value cell of a field row of the record editor's grid, by the row's caption: the
    cell after the caption's in the grid's order."""
    for table in showing(editor, "table"):
        cells = g.find_all(table, role="table cell")
        names = [cell.name for cell in cells]
        if caption in names:
            return cells[len(names) - 1 - names[::-1].index(caption) + 1]
    raise g.GuiError(f"no row {caption!r}")


def type_into(editor, caption, text, shot, what, enter=True):
    """Clicks a field's value cell in the record editor, types the text over what it holds and,
    with enter, Return."""
    g.click(value_cell(editor, caption))
    time.sleep(0.5)
    g.key("ctrl+a")
    g.xdotool("type", "--delay", 30, text)
    time.sleep(0.3)
    shot(f"{what}-typed")
    if enter:
        g.key("Return")
        time.sleep(0.8)


def add_record(editor, module, modules, shot):
    """A new record of the module below the record editor's selected node, through the button
    "Nouvel élément" and its menu, whose entries follow the modules' order."""
    add = next(b for b in g.find_all(editor, role="push button", showing=True)
               if "Nouvel élément" in (b.description or ""))
    g.click(add)
    time.sleep(0.5)
    shot(f"add-menu-{module}")
    # The menu is not on the bus: its entries follow the modules' order.
    g.key(*(["Down"] * (modules.index(module) + 1)), "Return")
    time.sleep(1.5)


def open_first_individual(win, checks):
    """The record editor of the first individual that the individuals' base window lists,
    maximised."""
    tree = g.find(win, role="tree")
    g.double_click(g.find(tree, role="table cell", name=r"Individus < \d+ >"))
    individuals = subwindow(win, r"Base < Individus >")
    time.sleep(2)
    first = next(cell for cell in showing(individuals, "table cell") if (cell.name or "").isdigit())
    g.double_click(first)
    editor = subwindow(win, r"Propriétés < Individu.*")
    maximise(editor, wide=400, checks=checks)
    time.sleep(1)
    return editor


def new_query(prog):
    """A new query, opened as a user does: the main tree's "Requêtes" node, then the first
    button of the tree's toolbar; its window maximised. Answers the main window and the
    query's window."""
    win = main_window(prog)
    g.click(g.find(g.find(win, role="tree"), role="table cell", name=r"Requêtes.*"))
    g.click(showing(g.find(win, role="tool bar", name="Toolbar2"), "push button")[0])
    query = subwindow(win, r"Requête < .* >")
    maximise(query)
    return win, query


def design_mode(query):
    """Whether a query window shows its builder: its "Critères" tab on screen and no result tab."""
    criteria = g.find_all(query, role="page tab", name="Critères", showing=True)
    data = g.find_all(query, role="page tab", name="Données", showing=True)
    return bool(criteria) and not data


def timed_launch(base, row, settings=None, step=0.01):
    """Starts the program on the base and times, from its start, the window titled with the
    base and the row of that text in its tree; answers both times and the program's log."""
    title = "Ombrelys - " + os.path.splitext(os.path.basename(base))[0]
    start = time.monotonic()
    prog = g.start(base, settings=settings)
    try:
        win = g.wait(lambda: next((w for w in prog.windows() if w.name == title), None), 60,
                     f"a window titled {title!r}", step)
        shown = time.monotonic() - start
        g.wait(lambda: tree_row(win, row), 60, f"the row {row!r}", step)
        counted = time.monotonic() - start
        log = prog.log()
    finally:
        prog.close()
    return shown, counted, log
