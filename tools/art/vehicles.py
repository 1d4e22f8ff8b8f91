"""The enemy vehicles, one file for each game object that draws a piece (content/models/
vehicles/): the tank (hull, turret, barrel, both tracks) and the armoured car (hull, gun,
roof turret, the two wheels that fly off when it blows up). Each piece is authored in its
vehicle's space and cancels its object's placement in the template, so the templates keep
their objects, colliders and transforms as they are.

Run: blender --background --python tools/art/vehicles.py [-- tank car]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import artkit as k  # noqa: E402

OLIVE = (0.36, 0.4, 0.24)
OLIVE_DARK = (0.26, 0.29, 0.18)
TRACK = (0.12, 0.12, 0.11)
WHEEL = (0.22, 0.23, 0.2)
STEEL = (0.3, 0.31, 0.3)
SAND = (0.62, 0.55, 0.38)
SAND_DARK = (0.45, 0.4, 0.28)
TYRE = (0.1, 0.1, 0.1)
GLASS = (0.12, 0.2, 0.26)
LAMP = (0.95, 0.9, 0.6)


def part(template, name):
    root = k.empty(name)
    k.compensate(root, k.placement_from_template(template, name))
    return root


def tank():
    t = "enemies/tank.json"
    hull, turret, barrel = part(t, "Hull"), part(t, "Turret"), part(t, "Barrel")
    tracks = {s: part(t, "Track" + s) for s in "LR"}
    # Hull: a lower tub between the tracks, a sloped upper hull over them, engine deck behind.
    k.box("Tub", (2.4, 5.7, 0.75), loc=(0, 0, 0.62), rgb=OLIVE_DARK, bevel=0.05, parent=hull)
    k.box("Upper", (3.3, 5.9, 0.45), loc=(0, -0.05, 1.2), rgb=OLIVE, bevel=0.06, parent=hull, taper=(0.9, 0.86))
    k.box("Glacis", (2.6, 0.9, 0.5), loc=(0, 2.75, 0.85), rgb=OLIVE, bevel=0.05, parent=hull, rot=(-35, 0, 0))
    k.box("Deck", (2.0, 1.5, 0.1), loc=(0, -2.1, 1.45), rgb=OLIVE_DARK, bevel=0.02, parent=hull)
    for i in range(5):
        k.box("Grille%d" % i, (1.8, 0.08, 0.05), loc=(0, -1.55 - 0.25 * i, 1.52), rgb=TRACK, parent=hull)
    for s in (-1, 1):
        k.cylinder("Lamp%d" % (s + 1), 0.09, 0.12, loc=(s * 1.1, 2.95, 1.2), rgb=LAMP, segments=8, rot=(90, 0, 0), parent=hull)
        k.box("Box%d" % (s + 1), (0.35, 1.2, 0.28), loc=(s * 1.45, -1.6, 1.55), rgb=OLIVE_DARK, bevel=0.03, parent=hull)
        k.cylinder("Exhaust%d" % (s + 1), 0.08, 0.3, loc=(s * 0.7, -3.0, 1.2), rgb=TRACK, segments=8, rot=(90, 0, 0), parent=hull)
    # Turret: a wedge with a mantlet, commander's cupola, hatch, antenna and rear bustle.
    k.box("Turret", (2.0, 2.2, 0.62), loc=(0, -0.25, 1.78), rgb=OLIVE, bevel=0.07, parent=turret, taper=(0.82, 0.78))
    k.box("Bustle", (1.6, 0.7, 0.45), loc=(0, -1.5, 1.78), rgb=OLIVE_DARK, bevel=0.04, parent=turret, taper=(0.95, 0.9))
    k.box("Mantlet", (0.75, 0.45, 0.5), loc=(0, 0.95, 1.88), rgb=OLIVE_DARK, bevel=0.06, parent=turret)
    k.cylinder("Cupola", 0.3, 0.25, loc=(0.45, -0.6, 2.2), rgb=OLIVE, segments=10, bevel=0.03, parent=turret, radius2=0.26)
    k.cylinder("Hatch", 0.24, 0.05, loc=(-0.45, -0.4, 2.11), rgb=OLIVE_DARK, segments=10, parent=turret)
    k.cylinder("Antenna", 0.015, 1.6, loc=(-0.7, -1.3, 2.8), rgb=TRACK, segments=4, parent=turret)
    k.box("Sight", (0.25, 0.3, 0.2), loc=(-0.5, 0.55, 2.15), rgb=STEEL, bevel=0.02, parent=turret)
    # Barrel: a long gun with a fume extractor and a muzzle brake.
    k.cylinder("Gun", 0.11, 3.3, loc=(0, 2.45, 1.95), rgb=OLIVE_DARK, segments=10, rot=(90, 0, 0), parent=barrel)
    k.cylinder("Extractor", 0.16, 0.5, loc=(0, 2.2, 1.95), rgb=OLIVE_DARK, segments=10, bevel=0.03, rot=(90, 0, 0), parent=barrel)
    k.cylinder("Brake", 0.17, 0.35, loc=(0, 4.0, 1.95), rgb=TRACK, segments=10, bevel=0.03, rot=(90, 0, 0), parent=barrel)
    # Tracks: a rounded belt over road wheels, a drive sprocket in front and an idler behind.
    for s, root in tracks.items():
        x = -1.75 if s == "L" else 1.75
        k.box("Belt", (0.55, 6.1, 0.95), loc=(x, 0, 0.5), rgb=TRACK, bevel=0.3, parent=root)
        for i in range(6):
            k.cylinder("Wheel%d" % i, 0.34, 0.6, loc=(x, -2.2 + 0.88 * i, 0.4), rgb=WHEEL, segments=12, bevel=0.04,
                       rot=(0, 90, 0), parent=root)
        for y in (2.75, -2.75):
            k.cylinder("End%d" % int(y > 0), 0.3, 0.62, loc=(x, y, 0.55), rgb=STEEL, segments=10, rot=(0, 90, 0), parent=root)
        k.box("Skirt", (0.12, 5.4, 0.45), loc=(x + (0.3 if x > 0 else -0.3), 0, 0.78), rgb=OLIVE, bevel=0.03, parent=root)
    k.finish_parts({hull: "vehicles/tank_hull.glb", turret: "vehicles/tank_turret.glb", barrel: "vehicles/tank_barrel.glb",
                    tracks["L"]: "vehicles/tank_track_l.glb", tracks["R"]: "vehicles/tank_track_r.glb"})


def wheel(name, x, y, parent):
    k.cylinder(name, 0.42, 0.32, loc=(x, y, 0.42), rgb=TYRE, segments=14, bevel=0.06, rot=(0, 90, 0), parent=parent)
    k.cylinder(name + "Hub", 0.22, 0.34, loc=(x, y, 0.42), rgb=SAND_DARK, segments=8, rot=(0, 90, 0), parent=parent)


def car():
    t = "enemies/armoured_car.json"
    hull, gun, roof = part(t, "Hull"), part(t, "Gun"), part(t, "Roof")
    fl, rr = part(t, "WheelFL"), part(t, "WheelRR")
    # Hull: a boxy body with a sloped nose and windows, wheel arches and the two fixed wheels.
    k.box("Body", (2.15, 4.3, 0.8), loc=(0, -0.05, 0.95), rgb=SAND, bevel=0.08, parent=hull)
    k.box("Cabin", (2.0, 2.9, 0.5), loc=(0, -0.45, 1.55), rgb=SAND, bevel=0.07, parent=hull, taper=(0.86, 0.9))
    k.box("Nose", (2.0, 0.9, 0.55), loc=(0, 2.05, 0.95), rgb=SAND, bevel=0.06, parent=hull, rot=(-25, 0, 0))
    k.box("Windscreen", (1.6, 0.06, 0.3), loc=(0, 1.0, 1.55), rgb=GLASS, parent=hull, rot=(-30, 0, 0))
    for s in (-1, 1):
        k.box("SideWindow%d" % (s + 1), (0.04, 0.8, 0.22), loc=(s * 0.93, 0.2, 1.57), rgb=GLASS, parent=hull)
        k.box("Door%d" % (s + 1), (0.04, 0.9, 0.55), loc=(s * 1.08, -0.3, 0.95), rgb=SAND_DARK, parent=hull)
        k.cylinder("Light%d" % (s + 1), 0.09, 0.1, loc=(s * 0.75, 2.45, 1.05), rgb=LAMP, segments=8, rot=(90, 0, 0), parent=hull)
        for y in (1.4, -1.4):
            k.box("Arch%d%d" % (s + 1, int(y > 0)), (0.35, 1.15, 0.12), loc=(s * 1.05, y, 0.92), rgb=SAND_DARK, bevel=0.03, parent=hull)
    k.box("Bumper", (2.2, 0.2, 0.25), loc=(0, 2.3, 0.6), rgb=STEEL, bevel=0.03, parent=hull)
    k.box("Spare", (0.9, 0.3, 0.9), loc=(0, -2.3, 1.05), rgb=TYRE, bevel=0.2, parent=hull)
    wheel("WheelFR", 1.15, 1.4, hull)
    wheel("WheelRL", -1.15, -1.4, hull)
    # Roof turret ring with a gun shield; the gun on it.
    k.cylinder("Ring", 0.62, 0.3, loc=(0, -0.3, 1.85), rgb=SAND_DARK, segments=12, bevel=0.04, parent=roof, radius2=0.55)
    k.box("Shield", (0.8, 0.12, 0.4), loc=(0, 0.25, 2.05), rgb=SAND, bevel=0.03, parent=roof, rot=(-15, 0, 0))
    k.cylinder("Barrel", 0.06, 1.25, loc=(0, 0.7, 1.95), rgb=TYRE, segments=8, rot=(90, 0, 0), parent=gun)
    k.box("Receiver", (0.2, 0.45, 0.2), loc=(0, 0.15, 1.95), rgb=STEEL, bevel=0.02, parent=gun)
    k.cylinder("Flash", 0.085, 0.18, loc=(0, 1.28, 1.95), rgb=STEEL, segments=8, rot=(90, 0, 0), parent=gun)
    wheel("Wheel", -1.15, 1.4, fl)
    wheel("Wheel", 1.15, -1.4, rr)
    k.finish_parts({hull: "vehicles/car_hull.glb", gun: "vehicles/car_gun.glb", roof: "vehicles/car_roof.glb",
                    fl: "vehicles/car_wheel_fl.glb", rr: "vehicles/car_wheel_rr.glb"})


k.run({"tank": tank, "car": car})
