"""Projectiles (content/models/projectiles/), authored inside the unit primitive that each
template scaled before and facing the direction of flight (the game's +z, Blender's +y):
a glowing bullet tracer (unit sphere space), the rocket (unit cube space, stretched long by
its template), the bomb (unit sphere space, finned), the tank shell (unit capsule space) and
the helicopter's missile (unit cylinder space, whose axis the template turns forward).

Run: blender --background --python tools/art/projectiles.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import artkit as k  # noqa: E402

DARK = (0.15, 0.16, 0.15)
WHITE = (0.85, 0.85, 0.82)
RED = (0.7, 0.12, 0.08)
OLIVE = (0.28, 0.31, 0.24)
BRASS = (0.75, 0.6, 0.25)


def tracer():
    root = k.empty("tracer")
    glow = k.material((1.0, 0.85, 0.35), glow=2.0)
    k.cylinder("Streak", 0.12, 3.0, loc=(0, -0.5, 0), segments=6, rot=(90, 0, 0), parent=root, radius2=0.2, mat=glow)
    k.sphere("Head", 0.22, loc=(0, 1.0, 0), segments=6, rings=4, parent=root, mat=glow)
    k.finish("projectiles/tracer.glb", ao=False)


def rocket():
    root = k.empty("rocket")
    k.cylinder("Body", 0.2, 0.75, loc=(0, -0.05, 0), rgb=WHITE, segments=10, rot=(90, 0, 0), parent=root)
    k.cylinder("Nose", 0.2, 0.22, loc=(0, 0.43, 0), rgb=RED, segments=10, rot=(-90, 0, 0), parent=root, radius2=0.02)
    k.cylinder("Nozzle", 0.14, 0.08, loc=(0, -0.46, 0), rgb=DARK, segments=8, rot=(90, 0, 0), parent=root, radius2=0.18)
    k.sphere("Flame", 0.13, loc=(0, -0.52, 0), segments=6, rings=4, parent=root, mat=k.material((1.0, 0.6, 0.2), glow=3.0))
    for i, rz in enumerate((0, 90)):
        k.box("Fins%d" % i, (0.9, 0.16, 0.02), loc=(0, -0.35, 0), rgb=DARK, parent=root, rot=(0, 0, 0) if i == 0 else (0, 90, 0))
    k.finish("projectiles/rocket.glb")


def bomb():
    root = k.empty("bomb")
    k.sphere("Body", 0.32, loc=(0, 0.05, 0), rgb=OLIVE, segments=12, rings=7, parent=root, scale=(1, 2.1, 1))
    k.cylinder("Tail", 0.2, 0.4, loc=(0, -0.75, 0), rgb=OLIVE, segments=10, rot=(90, 0, 0), parent=root, radius2=0.08)
    k.box("Band", (0.66, 0.05, 0.66), loc=(0, 0.55, 0), rgb=(0.85, 0.7, 0.15), parent=root)
    for i in range(2):
        k.box("Fin%d" % i, (0.75, 0.3, 0.03), loc=(0, -0.85, 0), rgb=OLIVE, parent=root, rot=(0, 90 * i, 0))
    k.finish("projectiles/bomb.glb")


def shell():
    root = k.empty("shell")
    k.cylinder("Case", 0.45, 1.3, loc=(0, -0.3, 0), rgb=BRASS, segments=10, rot=(90, 0, 0), parent=root)
    k.cylinder("Tip", 0.45, 0.9, loc=(0, 0.8, 0), rgb=DARK, segments=10, rot=(-90, 0, 0), parent=root, radius2=0.08)
    k.sphere("Glow", 0.3, loc=(0, -1.0, 0), segments=6, rings=4, parent=root, mat=k.material((1.0, 0.55, 0.2), glow=2.5))
    k.finish("projectiles/tank_shell.glb", ao=False)


def missile():
    """Unit cylinder along the game's y: the template turns it to fly along +z, so the nose
    is at +y (Blender's +z)."""
    root = k.empty("missile")
    k.cylinder("Body", 0.42, 1.5, loc=(0, 0, -0.1), rgb=WHITE, segments=10, parent=root)
    k.cylinder("Nose", 0.42, 0.4, loc=(0, 0, 0.85), rgb=DARK, segments=10, parent=root, radius2=0.05)
    k.sphere("Flame", 0.3, loc=(0, 0, -0.95), segments=6, rings=4, parent=root, mat=k.material((1.0, 0.6, 0.2), glow=3.0))
    for i in range(2):
        k.box("Fins%d" % i, (1.9, 0.04, 0.35), loc=(0, 0, -0.7), rgb=DARK, parent=root, rot=(0, 0, 90 * i))
    k.finish("projectiles/missile.glb")


k.run({"tracer": tracer, "rocket": rocket, "bomb": bomb, "shell": shell, "missile": missile})
