"""The program started with the three plug-ins of its add-ins folder damaged: one cut short,
as an interrupted copy leaves it, the two others damaged where only the system's loader
reads (an initialisation pointed elsewhere, relocation entries of another size), which
kill the helper that tries them. It starts on the sample base, says which libraries it
could not connect, and its log gives each refused library with the reason. Under the GUI kit:

    bash ../shared/tools/gui/run.sh tools/damaged-addins-probe.py

The program's folder is copied beside the screenshots (its libraries linked, the add-ins
cut), so the build's own add-ins stay as they are.
"""
import os
import re
import shutil
import struct

import ombrelgui as g
import probe_kit as kit

checks = g.Checks()
shot = kit.numbered_shots(checks)
base = g.sample_base()


def dynamic_entry(data, tag):
    """The offset of the value of a dynamic entry in an ELF file of 64 bits."""
    phoff, = struct.unpack_from("<Q", data, 32)
    phentsize, phnum = struct.unpack_from("<HH", data, 54)
    for i in range(phnum):
        p_type, _, p_offset, _, _, p_filesz = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)
        if p_type == 2:
            for at in range(p_offset, p_offset + p_filesz, 16):
                if struct.unpack_from("<q", data, at)[0] == tag:
                    return at + 8
    raise ValueError(f"no dynamic entry {tag}")


def set_entry(data, tag, value):
    data = bytearray(data)
    at = dynamic_entry(data, tag)
    struct.pack_into("<Q", data, at, value(struct.unpack_from("<Q", data, at)[0]))
    return bytes(data)


DT_INIT, DT_RELAENT = 12, 9

# The program's folder: the executable copied (its folder names the add-ins folder), the
# rest linked, and each plug-in damaged in another way.
program = os.path.join(g.OUT, "programme")
addins = os.path.join(program, "addins")
os.makedirs(addins)
for name in os.listdir(g.BIN):
    source = os.path.join(g.BIN, name)
    if name == "ombrel":
        shutil.copy2(source, program)
    elif name != "addins":
        os.symlink(source, os.path.join(program, name))
damages = {
    "Vistrel.so": ("cut in its ELF header", lambda d: d[:40], "n'est pas une bibliothèque chargeable : "),
    "Sorbanel.so": ("initialisation pointed elsewhere", lambda d: set_entry(d, DT_INIT, lambda v: v - 8),
                    "arrête le programme qui la charge (signal "),
    "Parcelor.so": ("relocation entries of another size", lambda d: set_entry(d, DT_RELAENT, lambda v: 16),
                    "arrête le programme qui la charge (code de sortie 127) : Inconsistency detected by ld.so"),
}
for library, (what, damage, _) in damages.items():
    with open(os.path.join(g.BIN, "addins", library), "rb") as f:
        data = f.read()
    with open(os.path.join(addins, library), "wb") as f:
        f.write(damage(data))
    checks.info(f"{library}: {what}")

g.BIN = program
prog = g.start(base)
try:
    shown = []
    while True:
        try:
            box = kit.message(prog, 20 if not shown else 5)
        except Exception:
            continue
        if not box:
            break
        shown.append(box["text"])
        shot(f"message-{len(shown)}")
        try:
            g.press(box["node"], "OK")
        except Exception as error:  # the box may close while it is read
            checks.info(f"message {len(shown)} gone before its button was pressed: {error}")
    win = prog.wait_window(r"Ombrelys - Demo", timeout=30)
    checks.check(prog.running(), "the program runs with the three plug-ins damaged")
    for library in damages:
        module = library[:-3]
        checks.check(any(module in text for text in shown), f"a message names {module}",
                     next((t for t in shown if module in t), " | ".join(shown)))
    shot("main-window")
    log = prog.log()
    for library, (_, _, reason) in damages.items():
        line = next((l for l in log.splitlines() if re.search(rf'library "{re.escape(library)}" is no plug-in', l)), "")
        checks.check(reason in line, f"the log gives {library} refused with its reason", line.strip())
finally:
    prog.close()
checks.finish()
