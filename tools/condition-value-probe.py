"""A condition's value typed in the query builder, on the real program, run by hand (not by CI)
with the GUI kit:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/condition-value \\
        bash ../shared/tools/gui/run.sh tools/condition-value-probe.py

A new query on the individuals, in design mode, page "Critères": a field clicked in the field
tree, "Ajouter" adds a condition on it; a left press on the row's "Valeur" cell records the row,
a right press opens the row's editor strip there, and a value is typed. The strip lies over the
row: its link word and operator must be seen once, not beside the grid's own. The window and
the row are photographed in GUI_OUT (01-....png and on; the row enlarged in
condition-row-zoom.png).
"""
import os
import time

import ombrelgui as g
from probe_kit import design_mode, extents, new_query, numbered_shots, quit_unsaved, showing, stopped

c = g.Checks()
shot = numbered_shots(c)


def click_at(x, y, button=1):
    g.xdotool("mousemove", "--sync", x, y)
    g.xdotool("click", button)
    time.sleep(0.5)


base = g.sample_base()
prog = g.start(base)
try:
    win, query = new_query(prog)
    time.sleep(1)
    if not design_mode(query):
        g.click(g.find(win, role="check box", name="Mode", showing=True))
        g.wait(lambda: design_mode(query), 10, "the builder")
    g.click(g.find(query, role="page tab", name="Critères", showing=True))
    time.sleep(0.5)
    fields = g.find(query, role="tree", showing=True)
    field = next((cell for cell in g.find_all(fields, role="table cell", showing=True)
                  if cell.name == "Type Biologique"), None)
    c.check(field is not None, "the field tree shows the field 'Type Biologique'")
    if field is not None:
        g.click(field)
        time.sleep(0.5)
    g.click(g.find(win, role="push button", name="Ajouter", showing=True))
    time.sleep(1)
    operator = g.wait(lambda: next((cell for table in showing(query, "table")
                                    for cell in g.find_all(table, role="table cell", showing=True)
                                    if cell.name == "Egale"), None), 10, "the new condition's operator")
    op = extents(operator)
    # The "Valeur" cell lies right of the operator's.
    x, y = op.x + op.width + 60, op.y + op.height // 2
    click_at(x, y, 1)
    click_at(x, y, 3)
    g.type_text("Nanophanérophyte")
    time.sleep(0.8)
    links = [n.name for n in showing(query, "label") if n.name in ("ET", "Egale")]
    c.info(f"labels shown by the strip: {links}")
    c.check(sorted(links) == ["ET", "Egale"], "the strip shows its link word and operator", repr(links))
    whole = shot("value-edited")
    # The row, enlarged four times.
    zoom = os.path.join(os.path.dirname(whole), "condition-row-zoom.png")
    q = extents(query)
    g.subprocess.run(["convert", whole, "-crop", f"{op.x + op.width + 250 - q.x}x{op.height + 16}+{q.x}+{op.y - 8}",
                      "+repage", "-scale", "400%", zoom], check=True)
    c.info(f"row zoomed in {os.path.basename(zoom)}")
except (g.GuiError, StopIteration) as error:
    stopped(c, shot, prog, error)
finally:
    quit_unsaved(prog, c)
c.finish()
