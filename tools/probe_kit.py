"""What the real-program probes share: numbered screenshots, child windows and message
boxes found through the accessibility bus, and a child window maximised as a user does."""

import itertools
import os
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
