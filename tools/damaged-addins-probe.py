"""The program started with the three plug-ins of its add-ins folder cut short, as an
interrupted copy leaves them: it starts on the sample base, says which libraries it could
not connect, and its log gives each refused library with the reason. Under the GUI kit:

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


def loaded_end(data):
    """Where the loaded segments end in an ELF file of 64 bits."""
    phoff, = struct.unpack_from("<Q", data, 32)
    phentsize, phnum = struct.unpack_from("<HH", data, 54)
    end = 0
    for i in range(phnum):
        p_type, _, p_offset, _, _, p_filesz = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)
        if p_type == 1:
            end = max(end, p_offset + p_filesz)
    return end


# The program's folder: the executable copied (its folder names the add-ins folder), the
# rest linked, and each plug-in cut at another place.
program = os.path.join(g.OUT, "programme")
addins = os.path.join(program, "addins")
os.makedirs(addins)
for name in os.listdir(g.BIN):
    source = os.path.join(g.BIN, name)
    if name == "ombrel":
        shutil.copy2(source, program)
    elif name != "addins":
        os.symlink(source, os.path.join(program, name))
cuts = {"Vistrel.so": lambda d: 40, "Sorbanel.so": lambda d: loaded_end(d) // 2,
        "Parcelor.so": lambda d: loaded_end(d) - 1}
for library, cut in cuts.items():
    with open(os.path.join(g.BIN, "addins", library), "rb") as f:
        data = f.read()
    with open(os.path.join(addins, library), "wb") as f:
        f.write(data[:cut(data)])
    checks.info(f"{library}: {len(data)} bytes cut to {cut(data)}")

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
    checks.check(prog.running(), "the program runs with the three plug-ins cut short")
    for library in cuts:
        module = library[:-3]
        checks.check(any(module in text for text in shown), f"a message names {module}",
                     next((t for t in shown if module in t), " | ".join(shown)))
    shot("main-window")
    log = prog.log()
    for library in cuts:
        line = next((l for l in log.splitlines() if re.search(rf'library "{re.escape(library)}" is no plug-in', l)), "")
        checks.check("n'est pas une bibliothèque chargeable : " in line,
                     f"the log gives {library} refused with its reason", line.strip())
finally:
    prog.close()
checks.finish()
