"""The six drones of the garage and the levels' drone showcase (content/models/drones/droneN.glb:
Hornet, Kestrel, Viper, Raptor, Tempest and Titan, in the garage's order)
and the player's drone (player_body.glb and player_rotors.glb, one for each of the objects
that draw it in templates/drone.json). The painted shell is near white so that the renderer's
colour tints it; frames, motors and rotors keep their own dark colours. Every rotor is its own
node, turned by the looping animation "spin".

Run: blender --background --python tools/art/drones.py [-- drone0 ...]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import artkit as k  # noqa: E402

PAINT = (0.92, 0.92, 0.92)
FRAME = (0.13, 0.13, 0.15)
MOTOR = (0.35, 0.35, 0.38)
BLADE = (0.08, 0.08, 0.09)
GLASS = (0.1, 0.25, 0.35)
LED = (0.95, 0.25, 0.15)


def rotor(name, loc, radius, blades=2, parent=None, speed=4.0):
    hub = k.cylinder(name, radius * 0.12, 0.06, loc=loc, rgb=MOTOR, segments=8, parent=parent)
    for b in range(blades):
        a = 180.0 * b / blades if blades == 2 else 360.0 * b / blades
        blade = k.box(name + "_b%d" % b, (radius * (2 if blades == 2 else 1), radius * 0.14, 0.015),
                      loc=(0, 0, 0.02), rgb=BLADE, rot=(8, 0, a))
        if blades != 2:
            blade.location = (math.cos(math.radians(a)) * radius * 0.5, math.sin(math.radians(a)) * radius * 0.5, 0.02)
        blade.parent = hub
    k.spin(hub, "Z", speed)
    return hub


def motor(name, loc, parent):
    return k.cylinder(name, 0.09, 0.14, loc=loc, rgb=MOTOR, segments=10, bevel=0.015, parent=parent)


def arm(name, a, length, z, parent, width=0.1):
    mid = (math.cos(a) * length / 2, math.sin(a) * length / 2, z)
    return k.box(name, (length, width, width * 0.8), loc=mid, rgb=FRAME, rot=(0, 0, math.degrees(a)), bevel=0.015, parent=parent)


def multirotor(root, arms, length, angle0=45.0, rotor_r=0.42, body=(0.7, 0.9, 0.28), blades=2, coaxial=False,
               rotors=True, shell=True):
    if shell:
        k.box("Shell", body, loc=(0, 0, 0.02), mat=k.paint(), bevel=0.06, parent=root, taper=(0.8, 0.85))
        k.box("Canopy", (body[0] * 0.55, body[1] * 0.35, body[2] * 0.5), loc=(0, body[1] * 0.3, body[2] * 0.45),
              rgb=GLASS, bevel=0.03, parent=root, taper=(0.7, 0.6))
        k.box("Battery", (body[0] * 0.6, body[1] * 0.7, 0.12), loc=(0, -0.05, -body[2] * 0.5 - 0.05), rgb=FRAME, bevel=0.02, parent=root)
        k.cylinder("Camera", 0.09, 0.1, loc=(0, body[1] * 0.5, -0.08), rgb=FRAME, segments=10, rot=(90, 0, 0), parent=root)
        k.box("Led", (0.08, 0.03, 0.03), loc=(0, -body[1] * 0.5, 0.05), rgb=LED, parent=root)
    for i in range(arms):
        a = math.radians(angle0 + 360.0 * i / arms)
        tip = (math.cos(a) * length, math.sin(a) * length)
        if shell:
            arm("Arm%d" % i, a, length, 0.0, root)
            motor("Motor%d" % i, (tip[0], tip[1], 0.1), root)
            if coaxial:
                motor("MotorLow%d" % i, (tip[0], tip[1], -0.1), root)
        if rotors:
            rotor("Rotor%d" % i, (tip[0], tip[1], 0.2), rotor_r, blades, parent=root, speed=4.0 + 0.3 * (i % 2))
            if coaxial:
                rotor("RotorLow%d" % i, (tip[0], tip[1], -0.2), rotor_r, blades, parent=root, speed=4.3)


def skids(root, span=0.5, length=0.9, height=0.35):
    for s in (-1, 1):
        k.box("Skid%d" % (s + 1), (0.05, length, 0.05), loc=(s * span, 0, -height), rgb=FRAME, parent=root)
        for e in (-1, 1):
            k.box("Leg%d%d" % (s + 1, e + 1), (0.04, 0.04, height), loc=(s * span * 0.8, e * length * 0.3, -height / 2),
                  rgb=FRAME, rot=(0, s * 15, 0), parent=root)


def drone0():  # Hornet: a compact X quad
    root = k.empty("drone0")
    multirotor(root, 4, 0.95, body=(0.55, 0.75, 0.24))
    skids(root, 0.3, 0.7, 0.28)
    k.finish("drones/drone0.glb", animations=True)


def drone1():  # Kestrel: six arms, round shell
    root = k.empty("drone1")
    k.cylinder("Shell", 0.42, 0.22, loc=(0, 0, 0.02), mat=k.paint(), segments=16, bevel=0.05, parent=root, radius2=0.32)
    k.sphere("Dome", 0.28, loc=(0, 0, 0.14), rgb=GLASS, segments=12, rings=5, parent=root, scale=(1, 1, 0.5))
    multirotor(root, 6, 1.05, angle0=0.0, rotor_r=0.34, body=(0.5, 0.5, 0.2), shell=False)
    for i in range(6):
        a = math.radians(60.0 * i)
        arm("Arm%d" % i, a, 1.05, 0.0, root, width=0.08)
        motor("Motor%d" % i, (math.cos(a) * 1.05, math.sin(a) * 1.05, 0.1), root)
    k.cylinder("Gimbal", 0.12, 0.14, loc=(0, 0.15, -0.2), rgb=FRAME, segments=10, parent=root)
    skids(root, 0.35, 0.8, 0.35)
    k.finish("drones/drone1.glb", animations=True)


def drone2():  # Viper: an H frame with a long fuselage
    root = k.empty("drone2")
    k.box("Shell", (0.45, 1.5, 0.26), loc=(0, 0, 0.02), mat=k.paint(), bevel=0.07, parent=root, taper=(0.75, 0.9))
    k.box("Canopy", (0.3, 0.4, 0.12), loc=(0, 0.45, 0.17), rgb=GLASS, bevel=0.03, parent=root, taper=(0.6, 0.5))
    k.box("Fin", (0.04, 0.3, 0.3), loc=(0, -0.65, 0.25), mat=k.paint(), parent=root, taper=(1, 0.4))
    for s in (-1, 1):
        k.box("Beam%d" % (s + 1), (0.09, 1.9, 0.08), loc=(s * 0.75, 0, 0.0), rgb=FRAME, bevel=0.015, parent=root)
        k.box("Strut%d" % (s + 1), (0.75, 0.09, 0.07), loc=(s * 0.375, 0.3, 0.0), rgb=FRAME, parent=root)
        k.box("StrutB%d" % (s + 1), (0.75, 0.09, 0.07), loc=(s * 0.375, -0.3, 0.0), rgb=FRAME, parent=root)
        for e in (-1, 1):
            motor("Motor%d%d" % (s + 1, e + 1), (s * 0.75, e * 0.95, 0.1), root)
            rotor("Rotor%d%d" % (s + 1, e + 1), (s * 0.75, e * 0.95, 0.2), 0.45, 2, parent=root)
    k.box("Pod", (0.2, 0.5, 0.16), loc=(0, 0.1, -0.22), rgb=FRAME, bevel=0.03, parent=root)
    k.finish("drones/drone2.glb", animations=True)


def drone3():  # Raptor: a Y frame with coaxial pairs of rotors and a gun pod
    root = k.empty("drone3")
    k.box("Shell", (0.5, 0.95, 0.3), loc=(0, 0.05, 0.02), mat=k.paint(), bevel=0.08, parent=root, taper=(0.6, 0.7))
    k.box("Canopy", (0.26, 0.3, 0.1), loc=(0, 0.35, 0.2), rgb=GLASS, bevel=0.03, parent=root)
    for i, a in enumerate((30.0, 150.0, 270.0)):
        r = math.radians(a)
        arm("Arm%d" % i, r, 1.0, 0.0, root, width=0.11)
        tip = (math.cos(r) * 1.0, math.sin(r) * 1.0)
        motor("Motor%d" % i, (tip[0], tip[1], 0.1), root)
        motor("MotorLow%d" % i, (tip[0], tip[1], -0.1), root)
        rotor("Rotor%d" % i, (tip[0], tip[1], 0.2), 0.48, 3, parent=root)
        rotor("RotorLow%d" % i, (tip[0], tip[1], -0.2), 0.44, 3, parent=root, speed=4.6)
    k.cylinder("Gun", 0.045, 0.7, loc=(0, 0.7, -0.2), rgb=FRAME, segments=8, rot=(90, 0, 0), parent=root)
    k.box("GunBox", (0.18, 0.35, 0.16), loc=(0, 0.3, -0.2), rgb=FRAME, bevel=0.02, parent=root)
    k.finish("drones/drone3.glb", animations=True)


def drone4():  # Tempest: a quad with wings and a tail, the fastest of the set
    root = k.empty("drone4")
    k.box("Shell", (0.36, 1.7, 0.26), loc=(0, 0, 0.02), mat=k.paint(), bevel=0.08, parent=root, taper=(0.7, 0.85))
    k.box("Nose", (0.3, 0.35, 0.2), loc=(0, 0.95, 0.0), mat=k.paint(), bevel=0.06, parent=root, taper=(0.5, 0.4))
    k.box("Canopy", (0.22, 0.45, 0.12), loc=(0, 0.5, 0.17), rgb=GLASS, bevel=0.03, parent=root, taper=(0.6, 0.5))
    k.box("Wing", (2.6, 0.45, 0.04), loc=(0, 0.05, 0.05), mat=k.paint(), bevel=0.015, parent=root, taper=(1, 0.6))
    k.box("Tail", (0.9, 0.25, 0.03), loc=(0, -0.8, 0.08), mat=k.paint(), parent=root)
    for s in (-1, 1):
        k.box("TailFin%d" % (s + 1), (0.03, 0.25, 0.3), loc=(s * 0.42, -0.8, 0.22), mat=k.paint(), parent=root, taper=(1, 0.5))
        k.box("Boom%d" % (s + 1), (0.08, 1.5, 0.08), loc=(s * 0.65, 0.05, 0.0), rgb=FRAME, bevel=0.015, parent=root)
        for e in (-1, 1):
            motor("Motor%d%d" % (s + 1, e + 1), (s * 0.65, e * 0.7 + 0.05, 0.1), root)
            rotor("Rotor%d%d" % (s + 1, e + 1), (s * 0.65, e * 0.7 + 0.05, 0.2), 0.38, 2, parent=root, speed=5.0)
    k.finish("drones/drone4.glb", animations=True)


def drone5():  # Titan: the heavy octocopter with a bomb rack
    root = k.empty("drone5")
    k.cylinder("Shell", 0.55, 0.3, loc=(0, 0, 0.02), mat=k.paint(), segments=8, bevel=0.05, parent=root, radius2=0.42)
    k.cylinder("Top", 0.3, 0.12, loc=(0, 0, 0.22), rgb=FRAME, segments=8, parent=root)
    multirotor(root, 8, 1.25, angle0=22.5, rotor_r=0.36, body=(0.5, 0.5, 0.2), shell=False)
    for i in range(8):
        a = math.radians(22.5 + 45.0 * i)
        arm("Arm%d" % i, a, 1.25, 0.0, root, width=0.09)
        motor("Motor%d" % i, (math.cos(a) * 1.25, math.sin(a) * 1.25, 0.1), root)
    for s in (-1, 1):
        k.cylinder("Bomb%d" % (s + 1), 0.09, 0.6, loc=(s * 0.2, 0, -0.3), rgb=(0.3, 0.33, 0.28), segments=8,
                   rot=(90, 0, 0), parent=root)
    skids(root, 0.45, 1.0, 0.45)
    k.finish("drones/drone5.glb", animations=True)


def player():
    """The player's drone, in the two objects of templates/drone.json: Body draws the shell and
    frame, Rotors the spinning rotors (each file cancels its object's own placement)."""
    body = k.empty("player_body")
    k.compensate(body, k.placement_from_template("drone.json", "Body"))
    multirotor(body, 4, 0.95, body=(0.55, 0.75, 0.24), rotors=False)
    k.finish("drones/player_body.glb")
    k.reset()
    rot = k.empty("player_rotors")
    k.compensate(rot, k.placement_from_template("drone.json", "Rotors"))
    multirotor(rot, 4, 0.95, body=(0.55, 0.75, 0.24), shell=False)
    k.finish("drones/player_rotors.glb", animations=True, ao=False)


k.run({"drone0": drone0, "drone1": drone1, "drone2": drone2, "drone3": drone3, "drone4": drone4, "drone5": drone5,
       "player": player})
