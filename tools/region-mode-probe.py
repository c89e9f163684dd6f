"""A region added to a query's conditions from the toolbar's "Ajouter" menu, "depuis une Carte",
then "Mode" pressed to run the query, on the real program, run by hand (not by CI) with the GUI
kit, several times over:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/region-mode GUI_TIMEOUT=900 \\
        bash ../shared/tools/gui/run.sh tools/region-mode-probe.py [ROUNDS]

A new query on the individuals, in design mode. Each round: "Ajouter" ▸ "depuis une Carte", a
region dragged on the dialog's world map, its wizard confirmed; the conditions are checked in
the builder; then "Mode" is clicked once and the window must leave design mode (the builder's
"Critères" tab gone, the result's "Données" tab shown) within a few seconds; "Mode" again brings
the builder back for the next round. Which window holds the keyboard is noted at each step,
and the main window must hold it again once the region dialog closes. A round takes about
30 seconds; GUI_TIMEOUT leaves room for five under load.
Each step is photographed in GUI_OUT (01-....png and on).
"""
import sys
import time

import ombrelgui as g
from probe_kit import design_mode, drag, extents, new_query, numbered_shots, quit_unsaved, showing, stopped

c = g.Checks()
shot = numbered_shots(c)
rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3


def keyboard_window():
    """The name of the X window that holds the keyboard ("" for none of the program's)."""
    return g.subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True,
                            text=True).stdout.strip()


def focus():
    """The window that holds the keyboard and the frames the bus calls active."""
    active = [w.name for w in prog.windows() if "active" in g.states(w)]
    return f"keyboard on {keyboard_window()!r}, active {active}"


def mode_button(win):
    return g.find(win, role="check box", name="Mode", showing=True)


def conditions(query):
    cells = [cell.name for table in showing(query, "table") for cell in g.find_all(table, role="table cell")]
    return [cell for cell in cells if cell in ("Supérieur", "Inférieur")]


def wait_mode(query, design, timeout):
    """Seconds until the window is in the mode asked, or None after timeout seconds."""
    start = time.monotonic()
    while time.monotonic() - start < timeout:
        if design_mode(query) == design:
            return time.monotonic() - start
        time.sleep(0.2)
    return None


def region_round(number, win, query):
    g.click(g.find(query, role="page tab", name="Critères", showing=True))
    time.sleep(0.5)
    before = len(conditions(query))
    add = extents(g.find(win, role="push button", name="Ajouter", showing=True))
    # The button's menu is not on the bus: its arrow, then the last entry.
    g.xdotool("mousemove", "--sync", add.x + add.width - 4, add.y + add.height - 4)
    g.xdotool("click", 1)
    time.sleep(0.5)
    g.key("Up", "Return")
    dialog = prog.wait_window("Créer une requête région", timeout=10)
    time.sleep(1)
    c.info(f"round {number}, region dialog shown: {focus()}")
    box = extents(dialog)
    bar = extents(next(n for n in g.find_all(dialog, name="Rafraîchit la Carte", showing=True)
                       if g.role(n) in ("push button", "toggle button", "check box")))
    top, bottom = bar.y + bar.height + 4, box.y + box.height - 60
    left, right = box.x + 10, box.x + box.width - 10
    drag(left + (right - left) * 2 // 5, top + (bottom - top) // 5, left + (right - left) * 3 // 5,
         top + (bottom - top) * 2 // 5)
    time.sleep(0.8)
    wizard = g.wait(lambda: next((w for w in prog.windows() if "Région" in (w.name or "")
                                  and w.name != "Créer une requête région" and g.role(w) != "frame"), None),
                    10, "the region's wizard")
    commands = [n.name for n in showing(wizard, "label") if n.name and n.name.startswith("< ")]
    g.click(g.find(wizard, role="label", name=next(n for n in commands if "Annuler" not in n), showing=True))
    g.wait(lambda: not any(w.name == "Créer une requête région" for w in prog.windows()), 10,
           "the region dialog to close")
    time.sleep(1)
    c.info(f"round {number}, region dialog closed: {focus()}")
    c.check(keyboard_window().startswith("Ombrelys"),
            f"round {number}: the main window takes the keyboard back as the region dialog closes",
            keyboard_window())
    shot(f"round{number}-conditions")
    after = len(conditions(query))
    c.check(after >= before + 4, f"round {number}: the region adds its four conditions", f"{before} -> {after}")
    g.click(mode_button(win))
    seconds = wait_mode(query, False, 10)
    shot(f"round{number}-after-mode")
    c.info(f"round {number}, after Mode: {focus()}; Mode {g.states(mode_button(win))}")
    c.check(seconds is not None, f"round {number}: 'Mode' runs the query after a region from a map",
            f"in {seconds:.1f} s" if seconds is not None else "still in design mode after 10 s")
    if seconds is None:
        # The user's second try, to see whether the window answers at all.
        g.click(mode_button(win))
        again = wait_mode(query, False, 5)
        c.info(f"round {number}, a second click on Mode: "
               f"{'runs in %.1f s' % again if again is not None else 'still in design mode'}")
    # Back to the builder for the next round.
    if not design_mode(query):
        g.click(mode_button(win))
        c.check(wait_mode(query, True, 10) is not None, f"round {number}: 'Mode' brings the builder back")


base = g.sample_base()
prog = g.start(base)
try:
    win, query = new_query(prog)
    time.sleep(1)
    c.info(f"new query: design mode {design_mode(query)}; {focus()}")
    shot("new-query")
    if not design_mode(query):
        g.click(mode_button(win))
        wait_mode(query, True, 10)
    for number in range(1, rounds + 1):
        region_round(number, win, query)
except (g.GuiError, StopIteration) as error:
    stopped(c, shot, prog, error)
finally:
    quit_unsaved(prog, c)
c.finish()
