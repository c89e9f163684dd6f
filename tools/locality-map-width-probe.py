"""The locality browser's map on a small screen, on the real program, run by hand (not by CI)
with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/locality-width GUI_SCREEN=1024x768x24 \\
        bash ../shared/tools/gui/run.sh tools/locality-map-width-probe.py

The main window as the program opens it on the screen, the locality browser maximised in it;
the sample's calibrated "Carte de Paimpont" chosen in the map's list, the mouse moved over the
map so that the status bar shows the coordinates under it, a sub-locality picked in the grid,
a distance measured (its button reached through the toolbar's "»" overflow when it is there),
then the map narrowed by dragging the bar beside the browser's tree. At each step the map list
must stand on the map's toolbar row (not in the overflow) wide enough to read; the places and
widths of the buttons, the list and the status texts read from the bus are printed, and each
step is photographed in GUI_OUT, where the status texts are looked at.
"""
import time

import ombrelgui as g
from probe_kit import (drag, extents, main_window, maximise, numbered_shots, quit_unsaved, showing, stopped,
                       subwindow)

c = g.Checks()
shot = numbered_shots(c)


def map_pane(browser):
    """The map's tool bar and status bar: the tool bar holding "Rafraîchit la Carte"."""
    bars = [b for b in showing(browser, "tool bar")
            if any(n.name == "Rafraîchit la Carte" for n in g.find_all(b))]
    return bars[0] if bars else None


def look(browser, what):
    """Notes where the map list and the status texts are, and checks them."""
    bar = map_pane(browser)
    box = extents(bar)
    # The map list: the combo box on the tool bar's row, right of its first button.
    combos = [n for n in showing(browser, "combo box") if extents(n).x > box.x
              and extents(n).y < box.y + box.height and extents(n).y + extents(n).height > box.y]
    buttons = [(n.name, extents(n).x, extents(n).width) for n in showing(bar) if g.role(n) in
               ("push button", "toggle button", "check box")]
    c.info(f"{what}: map tool bar at x {box.x}, {box.width} px wide; buttons {buttons}")
    c.info(f"{what}: map list {[(g.text_of(n), extents(n).x, extents(n).width) for n in combos]}")
    c.check(bool(combos) and all(extents(n).width >= 100 for n in combos),
            f"{what}: the map list is on the map's row, readable",
            f"{[(g.text_of(n), extents(n).width) for n in combos]}")
    labels = [(n.name, extents(n).x, extents(n).width) for n in showing(browser, "label")
              if n.name and extents(n).y > box.y + 100]
    c.info(f"{what}: status texts {labels}")
    return combos


def distance_button(browser, bar):
    """Clicks "Mesurer une distance entre deux points", through the tool bar's overflow when
    the button is there."""
    name = "Mesurer une distance entre deux points"
    button = next((n for n in showing(bar) if n.name == name), None)
    if button is None:
        # The overflow's button: the tool bar's last one, without a name.
        more = [n for n in showing(bar) if g.role(n) == "push button" and not n.name]
        c.info(f"'{name}' is in the tool bar's overflow")
        g.click(more[-1])
        time.sleep(0.8)
        shot("overflow")
        # Its menu is not on the bus: the button is its first entry.
        box = extents(more[-1])
        g.xdotool("mousemove", "--sync", box.x + 30, box.y + box.height + 12)
        g.xdotool("click", 1)
        return
    g.click(button)


base = g.sample_base()
prog = g.start(base)
try:
    win = main_window(prog)
    c.info(f"the main window at {extents(win).width}x{extents(win).height}")
    tree = g.find(win, role="tree")
    g.double_click(g.find(tree, role="table cell", name=r"Localités < \d+ >"))
    browser = subwindow(win, r"Base < Localités >")
    maximise(browser, wide=2000)
    time.sleep(1.5)
    shot("locality-browser")
    combos = look(browser, "world map")
    if combos:
        g.click(combos[0])
        time.sleep(0.8)
        shot("map-list")
        entries = [n for w in prog.windows() for n in g.find_all(w, showing=True)
                   if g.role(n) in ("list item", "menu item", "table cell") and "Carte" in (n.name or "")]
        c.info(f"the map list offers {[n.name for n in entries]}")
        entry = next((n for n in entries if "Paimpont" in n.name), None)
        if entry:
            g.click(entry)
        else:
            g.key("Escape")
        time.sleep(2)
    bar = map_pane(browser)
    picture_y = extents(bar).y + extents(bar).height + 60
    g.xdotool("mousemove", "--sync", extents(bar).x + extents(bar).width // 2, picture_y)
    time.sleep(0.3)
    g.xdotool("mousemove", "--sync", extents(bar).x + extents(bar).width // 3, picture_y + 40)
    time.sleep(1)
    shot("paimpont-mouse")
    look(browser, "chosen map, mouse on it")

    # France's sub-localities on the map, the first picked in the grid: its caption in the
    # status bar.
    g.click(g.find(browser, role="table cell", name="France", showing=True))
    time.sleep(1.5)
    rows = [n for n in showing(browser, "table cell") if extents(n).x > extents(bar).x - 5
            and extents(n).y < extents(bar).y and n.name and "Bretagne" in n.name]
    c.info(f"France's sub-localities in the grid: {[n.name for n in rows]}")
    if rows:
        g.click(rows[0])
        time.sleep(1.5)
    g.xdotool("mousemove", "--sync", extents(bar).x + extents(bar).width // 3, picture_y + 40)
    time.sleep(1)
    shot("point-picked")
    look(browser, "a point picked")

    # A distance measured: its prompt, then its length.
    distance_button(browser, bar)
    time.sleep(0.5)
    g.xdotool("mousemove", "--sync", extents(bar).x + 60, picture_y + 40)
    time.sleep(0.5)
    shot("distance-prompt")
    look(browser, "distance prompt")
    drag(extents(bar).x + 60, picture_y + 40, extents(bar).x + 360, picture_y + 120)
    time.sleep(1)
    shot("distance-measured")
    look(browser, "distance measured")
    distance_button(browser, bar)
    time.sleep(0.5)

    # The browser's tree widened by 90 pixels, as a user drags the bar between the tree and
    # the grid: the map is narrower still.
    slider_x = extents(bar).x - 3
    drag(slider_x, picture_y, slider_x + 90, picture_y, steps=9)
    time.sleep(1)
    bar = map_pane(browser)
    g.xdotool("mousemove", "--sync", extents(bar).x + extents(bar).width // 3, picture_y + 40)
    time.sleep(1)
    shot("narrower")
    look(browser, "map narrowed by 90 pixels")
except (g.GuiError, StopIteration) as error:
    stopped(c, shot, prog, error)
finally:
    quit_unsaved(prog, c)
c.finish()
