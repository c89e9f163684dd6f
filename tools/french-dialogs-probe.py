"""The file dialog and the locality browser's status on the real program, run by hand (not
by CI) with the GUI kit, in the C locale of many desktops:

    OMBREL_BIN=build/release/bin GUI_OUT=/tmp/french-dialogs \\
        bash ../shared/tools/gui/run.sh tools/french-dialogs-probe.py

"Ouvrir une base de données" in its detailed view: the column titles, whole, and the dates
of the files, in French. Then the locality browser on "France", which lists one
sub-locality, and a second one added through the browser's wizard: the status counts it at
once. Each step is photographed in GUI_OUT.
"""
import re
import time

import ombrelgui as g
from probe_kit import main_window, maximise, numbered_shots, quit_unsaved, showing, stopped, subwindow

c = g.Checks()
shot = numbered_shots(c)

base = g.sample_base()
prog = g.start(base)
try:
    win = main_window(prog)

    # ---- the file dialog, in its detailed view
    g.menu(win, "Fichier/Ouvrir une base de données")
    dialog = prog.wait_window(role="dialog")
    detail = next((b for b in g.find_all(dialog, showing=True) if g.role(b) in ("push button", "toggle button")
                   and re.search("détail|Detail", b.name or "")), None)
    c.info(f"the dialog's buttons: {[b.name for b in g.find_all(dialog, showing=True) if g.role(b) in ('push button', 'toggle button')]}")
    if detail:
        g.click(detail)
        time.sleep(1)
    shot("file-dialog-detail")
    headers = [n.name for n in g.find_all(dialog, showing=True) if g.role(n) in ("column header", "table column header")]
    c.info(f"column titles {headers}")
    c.check("Dernière modification" in headers, "the date column is titled 'Dernière modification'", str(headers))
    cells = [n.name for n in g.find_all(dialog, role="table cell", showing=True) if n.name]
    dates = [t for t in cells if re.fullmatch(r"\d\d/\d\d/\d{4} \d\d:\d\d", t)]
    c.info(f"cells {cells[:12]}")
    c.check(bool(dates) and not any(re.search("[A-Z][a-z][a-z]", t) and re.search(r"\d\d:\d\d", t) for t in cells),
            "the dates read as French dates", str(dates[:3]))
    g.key("Escape")
    prog.wait_closed(role="dialog")

    # ---- the locality browser on France: one sub-locality, then two
    tree = g.find(win, role="tree")
    g.double_click(g.find(tree, role="table cell", name=r"Localités < \d+ >"))
    browser = subwindow(win, r"Base < Localités >")
    maximise(browser, wide=2000)
    time.sleep(1)
    g.double_click(g.find(browser, role="table cell", name="France", showing=True))
    time.sleep(1.5)
    status = lambda: [n.name for n in showing(browser, "label") if n.name and "sous-localit" in n.name]
    c.info(f"status at France: {status()}")
    shot("france-one-sub-locality")
    g.click(g.find(win, role="push button", name="Ajouter", showing=True))
    wiz = g.wait(lambda: next((w for w in prog.windows() if g.role(w) != "frame" and "Nouvelle Localité" in w.name),
                              None), 10, "the locality wizard")
    field = g.find_all(wiz, role="text", showing=True)[0]
    g.click(field)
    g.xdotool("type", "--delay", 30, "Normandie")
    g.click(g.find(wiz, role="label", name="< Valider >", showing=True))
    g.wait(lambda: not any("Nouvelle Localité" in w.name for w in prog.windows()), 10, "the wizard to close")
    time.sleep(1.5)
    shot("france-two-sub-localities")
    c.check(status() == ["2 sous-localité(s)"], "the status counts the new sub-locality", str(status()))
except (g.GuiError, StopIteration, IndexError) as error:
    stopped(c, shot, prog, error)
finally:
    quit_unsaved(prog, c)
c.finish()
