"""The drone's weapons as the player sees them under the camera (content/models/weapons/),
for the objects of templates/weapons/drone_weapons.json: the minigun's housing (Gun) and its
barrel cluster (Gun/Barrel, which the game spins about its forward axis; the file cancels
that object's scale), the rocket pods (Rockets, Salvo, with tubes where their rockets leave)
and the bomb racks (Bombs, Cluster). Each is authored about its object's origin.

Run: blender --background --python tools/art/weapons.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import artkit as k  # noqa: E402

GUNMETAL = (0.2, 0.21, 0.23)
DARK = (0.09, 0.09, 0.1)
OLIVE = (0.3, 0.34, 0.24)
WARN = (0.85, 0.65, 0.12)
T = "weapons/drone_weapons.json"


def minigun():
    root = k.empty("gun")
    k.box("Housing", (0.42, 0.7, 0.36), loc=(0, -0.05, 0), rgb=GUNMETAL, bevel=0.04, parent=root)
    k.box("Feed", (0.2, 0.35, 0.3), loc=(0.3, -0.1, -0.02), rgb=OLIVE, bevel=0.03, parent=root)
    k.box("Mount", (0.12, 0.3, 0.3), loc=(0, -0.05, 0.3), rgb=DARK, parent=root)
    k.cylinder("Motor", 0.1, 0.25, loc=(0, -0.45, 0), rgb=DARK, segments=10, rot=(90, 0, 0), parent=root)
    k.finish("weapons/gun.glb")
    k.reset()
    barrel = k.empty("barrel")
    k.compensate(barrel, ((0, 0, 0), k.placement_from_template(T, "Gun/Barrel")[1]))
    for i in range(6):  # six barrels about the spin axis (the game's z)
        a = 2 * math.pi * i / 6
        k.cylinder("Tube%d" % i, 0.035, 1.0, loc=(math.cos(a) * 0.1, 0.2, math.sin(a) * 0.1), rgb=DARK, segments=6,
                   rot=(90, 0, 0), parent=barrel)
    for y in (-0.2, 0.35, 0.68):
        k.cylinder("Clamp%d" % int(y * 10), 0.15, 0.05, loc=(0, y, 0), rgb=GUNMETAL, segments=10, rot=(90, 0, 0), parent=barrel)
    k.finish("weapons/gun_barrel.glb", ao=False)


def pod(name, xs, tubes, length=0.9):
    root = k.empty(name)
    k.box("Pylon", (0.15 + 2 * max(xs), 0.3, 0.12), loc=(0, 0, 0.2), rgb=GUNMETAL, bevel=0.02, parent=root)
    for x in xs:
        k.cylinder("Pod%d" % int(x * 10), 0.2, length, loc=(x, 0.1, 0), rgb=OLIVE, segments=12, bevel=0.02, rot=(90, 0, 0),
                   parent=root)
        for t in range(tubes):
            a = 2 * math.pi * t / tubes
            k.cylinder("Tube%d_%d" % (int(x * 10), t), 0.05, 0.05, loc=(x + math.cos(a) * 0.1 * (tubes > 1), 0.1 + length / 2,
                       math.sin(a) * 0.1 * (tubes > 1)), rgb=DARK, segments=6, rot=(90, 0, 0), parent=root)
        k.box("Band%d" % int(x * 10), (0.42, 0.06, 0.42), loc=(x, 0.35, 0), rgb=WARN, parent=root)
    k.finish("weapons/%s.glb" % name)


def rack(name, bombs):
    root = k.empty(name)
    k.box("Rack", (0.3 + 0.35 * bombs, 0.7, 0.1), loc=(0, 0, 0.25), rgb=GUNMETAL, bevel=0.02, parent=root)
    for i in range(bombs):
        x = (i - (bombs - 1) / 2) * 0.35
        k.sphere("Bomb%d" % i, 0.14, loc=(x, 0.05, 0), rgb=OLIVE, segments=10, rings=6, parent=root, scale=(1, 2.2, 1))
        k.box("Fin%d" % i, (0.28, 0.12, 0.02), loc=(x, -0.3, 0), rgb=OLIVE, parent=root)
        k.box("Clip%d" % i, (0.06, 0.1, 0.12), loc=(x, 0.05, 0.16), rgb=DARK, parent=root)
    k.finish("weapons/%s.glb" % name)


def launchers():
    pod("rockets", (-0.6, 0.6), 1)
    k.reset()
    pod("salvo", (-0.8, 0.8), 4, length=1.0)
    k.reset()
    rack("bombs", 1)
    k.reset()
    rack("cluster", 3)


k.run({"minigun": minigun, "launchers": launchers})
