"""The helicopters of the helicopter demo (content/models/helicopters/): the player's gunship
and the enemy's, in the pieces that their templates (templates/heli/player_heli.json and
ai_heli.json) draw: the fuselage (drawn by Body/Hull), the main rotor (MainRotor/BladeA, which
the game turns), the tail rotor (Body/TailRotor, turned by its looping "spin") and a landing
skid (WheelL/Skid and WheelR/Skid). Each piece cancels its object's placement.

Run: blender --background --python tools/art/helicopters.py [-- player enemy]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import artkit as k  # noqa: E402

GLASS = (0.12, 0.2, 0.26)
DARK = (0.1, 0.1, 0.1)
METAL = (0.32, 0.33, 0.34)


def part(template, path, name):
    root = k.empty(name)
    k.compensate(root, k.placement_from_template(template, path))
    return root


def fuselage(root, paint, trim):
    k.box("Cabin", (1.9, 3.6, 1.45), loc=(0, 0.05, 0.0), rgb=paint, bevel=0.3, parent=root, taper=(0.85, 0.8))
    k.sphere("Nose", 0.9, loc=(0, 1.75, -0.1), rgb=paint, segments=12, rings=6, parent=root, scale=(0.95, 1.1, 0.7))
    k.sphere("Canopy", 0.75, loc=(0, 1.65, 0.35), rgb=GLASS, segments=12, rings=6, parent=root, scale=(0.95, 1.15, 0.6))
    k.box("Engine", (1.2, 2.2, 0.55), loc=(0, -0.45, 0.95), rgb=trim, bevel=0.18, parent=root)
    k.cylinder("Mast", 0.12, 0.4, loc=(0, 0, 1.3), rgb=METAL, segments=8, parent=root)
    for s in (-1, 1):
        k.cylinder("Exhaust%d" % (s + 1), 0.13, 0.5, loc=(s * 0.5, -1.55, 0.95), rgb=DARK, segments=8, rot=(90, 0, 0), parent=root)
        k.box("Window%d" % (s + 1), (0.04, 1.0, 0.45), loc=(s * 0.86, 0.4, 0.25), rgb=GLASS, parent=root)
        k.box("Pylon%d" % (s + 1), (0.1, 0.5, 0.35), loc=(s * 2.05, 0.25, -0.3), rgb=trim, parent=root)
    k.box("Wings", (4.6, 0.7, 0.08), loc=(0, 0.25, -0.25), rgb=trim, bevel=0.02, parent=root, taper=(0.9, 0.8))
    k.cylinder("Boom", 0.32, 4.6, loc=(0, -4.15, 0.3), rgb=paint, segments=10, rot=(90, 0, 0), parent=root, radius2=0.16)
    k.box("Fin", (0.1, 0.9, 1.5), loc=(0, -6.2, 0.95), rgb=paint, bevel=0.03, parent=root, taper=(1, 0.6))
    k.box("Stabiliser", (1.7, 0.45, 0.06), loc=(0, -5.5, 0.35), rgb=trim, parent=root, taper=(1, 0.7))
    k.box("Sensor", (0.35, 0.3, 0.35), loc=(0, 2.4, -0.6), rgb=DARK, bevel=0.08, parent=root)


def rotor(root, blades=4, radius=5.0):
    k.cylinder("Hub", 0.3, 0.25, loc=(0, 0, -0.2), rgb=METAL, segments=10, bevel=0.03, parent=root)
    for i in range(blades):
        a = math.radians(360.0 * i / blades)
        k.box("Blade%d" % i, (radius, 0.32, 0.05), loc=(math.cos(a) * radius / 2, math.sin(a) * radius / 2, -0.12), rgb=DARK,
              parent=root, rot=(4, 0, 360.0 * i / blades))


def tail_rotor(root):
    """Two crossed blades on a hub whose own z axis is the game's x (the spin axis)."""
    hub = k.cylinder("RotorTail", 0.1, 0.12, loc=(0.3, -6.3, 0.5), rgb=METAL, segments=8, rot=(0, 90, 0), parent=root)
    for i in range(2):
        blade = k.box("TailBlade%d" % i, (0.18, 1.7, 0.04), rgb=DARK, rot=(0, 0, 90 * i))
        blade.parent = hub  # in the hub's own axes
    k.spin(hub, "Z", 6.0)


def skid(root):
    k.cylinder("Tube", 0.07, 3.6, loc=(0, 0, -0.1), rgb=METAL, segments=8, rot=(90, 0, 0), parent=root)
    k.cylinder("Toe", 0.07, 0.5, loc=(0, 1.95, 0.0), rgb=METAL, segments=8, rot=(65, 0, 0), parent=root)
    for y in (-0.9, 0.9):
        k.box("Strut%d" % int(y > 0), (0.08, 0.1, 0.6), loc=(0, y, 0.2), rgb=METAL, parent=root, rot=(0, 0, 0))


def helicopter(template, prefix, paint, trim):
    hull = part(template, "Body/Hull", prefix + "_body")
    fuselage(hull, paint, trim)
    main = part(template, "MainRotor/BladeA", prefix + "_rotor")
    rotor(main)
    tail = part(template, "Body/TailRotor", prefix + "_tail_rotor")
    tail_rotor(tail)
    k.finish_parts({hull: "helicopters/%s_body.glb" % prefix, main: "helicopters/%s_rotor.glb" % prefix,
                    tail: "helicopters/%s_tail_rotor.glb" % prefix}, animations=True)
    k.reset()
    s = part(template, "WheelL/Skid", prefix + "_skid")
    skid(s)
    k.finish("helicopters/%s_skid.glb" % prefix)


def player():
    helicopter("heli/player_heli.json", "player", (0.3, 0.36, 0.24), (0.22, 0.26, 0.18))


def enemy():
    helicopter("heli/ai_heli.json", "enemy", (0.4, 0.4, 0.42), (0.25, 0.25, 0.27))


k.run({"player": player, "enemy": enemy})
