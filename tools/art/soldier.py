"""The enemy soldier (content/models/characters/soldier.glb): one skinned mesh on a twelve-bone
skeleton, with the animations "walk" (a loop of one stride), "fire" (rifle at the shoulder,
a loop of recoil) and "die" (falls on his back, played once). Every part of the body follows
one bone fully, which keeps the low-poly look crisp. The file cancels the placement of the
Body object of templates/enemies/soldier.json, so the feet stand on the soldier's origin.

Run: blender --background --python tools/art/soldier.py
"""
import math
import os
import sys

import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(__file__))
import artkit as k  # noqa: E402

CLOTH = (0.4, 0.44, 0.28)
CLOTH_DARK = (0.3, 0.33, 0.21)
VEST = (0.26, 0.28, 0.2)
SKIN = (0.78, 0.58, 0.44)
BOOT = (0.12, 0.1, 0.08)
HELMET = (0.33, 0.37, 0.24)
GUN = (0.1, 0.1, 0.1)
STRAP = (0.2, 0.17, 0.12)

# name: (head, tail, parent), in metres, Blender axes (the soldier faces +y)
BONES = {
    "Hips": ((0, 0, 0.92), (0, 0, 1.05), None),
    "Spine": ((0, 0, 1.05), (0, 0, 1.45), "Hips"),
    "Head": ((0, 0, 1.5), (0, 0, 1.8), "Spine"),
    "UpperArm.L": ((-0.24, 0, 1.42), (-0.27, 0.08, 1.14), "Spine"),
    "LowerArm.L": ((-0.27, 0.08, 1.14), (-0.12, 0.36, 1.1), "UpperArm.L"),
    "UpperArm.R": ((0.24, 0, 1.42), (0.27, -0.02, 1.14), "Spine"),
    "LowerArm.R": ((0.27, -0.02, 1.14), (0.14, 0.22, 1.08), "UpperArm.R"),
    "Thigh.L": ((-0.11, 0, 0.92), (-0.11, 0.0, 0.5), "Hips"),
    "Shin.L": ((-0.11, 0.0, 0.5), (-0.11, 0, 0.08), "Thigh.L"),
    "Thigh.R": ((0.11, 0, 0.92), (0.11, 0.0, 0.5), "Hips"),
    "Shin.R": ((0.11, 0.0, 0.5), (0.11, 0, 0.08), "Thigh.R"),
    "Root": ((0, 0, 0), (0, 0.2, 0), None),
}


def bound(obj, bone):
    g = obj.vertex_groups.new(name=bone)
    g.add(list(range(len(obj.data.vertices))), 1.0, "REPLACE")
    return obj


def limb(name, a, b, width, depth, rgb, bone, bevel=0.02):
    """A box from point a to point b (the limb's length), `width` x `depth` across."""
    a, b = Vector(a), Vector(b)
    d = b - a
    o = k.box(name, (width, depth, d.length), loc=(a + b) / 2, rgb=rgb, bevel=bevel)
    o.rotation_mode = "QUATERNION"
    o.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(d.normalized())
    return bound(o, bone)


def body():
    parts = []
    B = {n: (Vector(h), Vector(t)) for n, (h, t, _) in BONES.items()}
    for s in ("L", "R"):
        x = -1 if s == "L" else 1
        th, sh = B["Thigh." + s], B["Shin." + s]
        parts.append(limb("Thigh" + s, th[0] + Vector((0, 0, -0.02)), th[1], 0.17, 0.19, CLOTH, "Thigh." + s))
        parts.append(limb("Shin" + s, sh[0], sh[1] + Vector((0, 0, 0.06)), 0.15, 0.16, CLOTH, "Shin." + s))
        parts.append(bound(k.box("Boot" + s, (0.15, 0.28, 0.14), loc=(x * 0.11, 0.04, 0.07), rgb=BOOT, bevel=0.03), "Shin." + s))
        ua, la = B["UpperArm." + s], B["LowerArm." + s]
        parts.append(limb("Upper" + s, ua[0], ua[1], 0.12, 0.13, CLOTH, "UpperArm." + s))
        parts.append(limb("Lower" + s, la[0], la[1], 0.1, 0.11, CLOTH_DARK, "LowerArm." + s))
        parts.append(bound(k.box("Hand" + s, (0.08, 0.1, 0.09), loc=la[1], rgb=SKIN, bevel=0.015), "LowerArm." + s))
        parts.append(bound(k.sphere("Shoulder" + s, 0.085, loc=ua[0], rgb=CLOTH, segments=8, rings=4), "Spine"))
    parts.append(bound(k.box("Pelvis", (0.38, 0.22, 0.24), loc=(0, 0, 0.95), rgb=CLOTH_DARK, bevel=0.03), "Hips"))
    parts.append(bound(k.box("Belt", (0.4, 0.24, 0.06), loc=(0, 0, 1.05), rgb=STRAP), "Hips"))
    parts.append(bound(k.box("Torso", (0.44, 0.25, 0.42), loc=(0, 0, 1.26), rgb=CLOTH, bevel=0.04, taper=(1.05, 1.0)), "Spine"))
    parts.append(bound(k.box("Vest", (0.46, 0.3, 0.3), loc=(0, 0.01, 1.25), rgb=VEST, bevel=0.03), "Spine"))
    parts.append(bound(k.box("Pouches", (0.3, 0.08, 0.1), loc=(0, 0.17, 1.12), rgb=STRAP, bevel=0.015), "Spine"))
    parts.append(bound(k.box("Pack", (0.32, 0.16, 0.34), loc=(0, -0.23, 1.28), rgb=CLOTH_DARK, bevel=0.04), "Spine"))
    parts.append(bound(k.cylinder("Neck", 0.06, 0.08, loc=(0, 0, 1.49), rgb=SKIN, segments=8), "Head"))
    parts.append(bound(k.sphere("Face", 0.11, loc=(0, 0.01, 1.6), rgb=SKIN, segments=10, rings=6, scale=(0.9, 1.0, 1.1)), "Head"))
    parts.append(bound(k.sphere("Helmet", 0.135, loc=(0, -0.005, 1.66), rgb=HELMET, segments=10, rings=5, scale=(1.0, 1.05, 0.8)), "Head"))
    parts.append(bound(k.box("Goggles", (0.16, 0.03, 0.04), loc=(0, 0.1, 1.64), rgb=GUN), "Head"))
    # rifle, in the right hand, pointing forward
    grip = B["LowerArm.R"][1]
    parts.append(bound(k.box("Rifle", (0.06, 0.75, 0.09), loc=grip + Vector((-0.06, 0.2, 0.04)), rgb=GUN, bevel=0.01), "LowerArm.R"))
    parts.append(bound(k.box("Stock", (0.05, 0.22, 0.12), loc=grip + Vector((-0.06, -0.22, 0.0)), rgb=STRAP, bevel=0.01), "LowerArm.R"))
    parts.append(bound(k.box("Magazine", (0.04, 0.07, 0.16), loc=grip + Vector((-0.06, 0.12, -0.06)), rgb=GUN, rot=(15, 0, 0)), "LowerArm.R"))
    parts.append(bound(k.cylinder("Muzzle", 0.015, 0.25, loc=grip + Vector((-0.06, 0.68, 0.05)), rgb=GUN, segments=6, rot=(90, 0, 0)), "LowerArm.R"))
    return parts


def rig(root):
    arm = bpy.data.armatures.new("Rig")
    obj = bpy.data.objects.new("Rig", arm)
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = root
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for name, (h, t, _) in BONES.items():
        b = arm.edit_bones.new(name)
        b.head, b.tail, b.roll = h, t, 0.0
    for name, (_, _, parent) in BONES.items():
        if parent:
            arm.edit_bones[name].parent = arm.edit_bones[parent]
            arm.edit_bones[name].use_connect = False
    arm.edit_bones["Hips"].parent = arm.edit_bones["Root"]
    bpy.ops.object.mode_set(mode="OBJECT")
    return obj


def key(rig_obj, frame, poses):
    """poses: bone -> (x, y, z) Euler degrees about the bone's own axes, or ("loc", x, y, z)."""
    for name, value in poses.items():
        pb = rig_obj.pose.bones[name]
        pb.rotation_mode = "XYZ"
        if value and value[0] == "loc":
            pb.location = value[1:]
            pb.keyframe_insert("location", frame=frame)
        else:
            pb.rotation_euler = [math.radians(a) for a in value]
            pb.keyframe_insert("rotation_euler", frame=frame)


def clip(rig_obj, name, frames):
    rig_obj.animation_data_create()
    action = bpy.data.actions.new(name)
    rig_obj.animation_data.action = action
    for pb in rig_obj.pose.bones:  # every clip starts from the rest pose
        pb.rotation_mode = "XYZ"
        pb.rotation_euler = (0, 0, 0)
        pb.location = (0, 0, 0)
    for frame, poses in frames:
        key(rig_obj, frame, poses)
    k.push_to_track(rig_obj, action, name)


def soldier():
    root = k.empty("soldier")
    k.compensate(root, k.placement_from_template("enemies/soldier.json", "Body"))
    skeleton = rig(root)
    parts = body()
    mesh = k.join("Soldier", parts)
    bpy.ops.object.select_all(action="DESELECT")
    mesh.select_set(True)
    bpy.context.view_layer.objects.active = mesh
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    # A root node of its own (as glTF wants a skinned mesh), placed like the skeleton's root
    # so that the geometry and the bones agree.
    mesh.matrix_world = root.matrix_world.copy()
    mod = mesh.modifiers.new("rig", "ARMATURE")
    mod.object = skeleton
    k.unwrap([mesh])
    k.bake_ao([mesh], ground=True, floor=0.5, distance=0.6)

    still = {"UpperArm.L": (0, 0, 0), "LowerArm.L": (0, 0, 0), "UpperArm.R": (0, 0, 0), "LowerArm.R": (0, 0, 0)}
    # walk: one stride a second, legs and arms swinging against each other, hips bobbing
    walk = []
    for f, ph in ((0, 0.0), (6, 0.25), (12, 0.5), (18, 0.75), (24, 1.0)):
        s = math.sin(2 * math.pi * ph)
        c = math.cos(2 * math.pi * ph)
        walk.append((f, {
            "Thigh.L": (28 * s, 0, 0), "Thigh.R": (-28 * s, 0, 0),
            "Shin.L": (-22 * max(0.0, -c), 0, 0), "Shin.R": (-22 * max(0.0, c), 0, 0),
            "Spine": (4, 0, 4 * s), "Hips": ("loc", 0, 0.03 * abs(c), 0),
            "UpperArm.L": (-10 * s, 0, 0), **{k2: v for k2, v in still.items() if k2 != "UpperArm.L"},
        }))
    clip(skeleton, "walk", walk)
    # fire: rifle raised to the shoulder, a kick every quarter second
    aim = {"UpperArm.R": (55, 0, -10), "LowerArm.R": (20, 0, 0), "UpperArm.L": (60, 0, 15), "LowerArm.L": (10, 0, 0),
           "Head": (8, 0, 0), "Thigh.L": (-12, 0, 0), "Thigh.R": (10, 0, 0), "Shin.L": (-8, 0, 0), "Shin.R": (-8, 0, 0)}
    fire = []
    for f in (0, 3, 6, 9, 12):
        kick = f in (3, 9)
        pose = dict(aim)
        pose["Spine"] = (-6 if kick else 0, 0, 0)
        pose["UpperArm.R"] = (50 if kick else 55, 0, -10)
        fire.append((f, pose))
    clip(skeleton, "fire", fire)
    # die: knees give, he topples backwards and lies on the ground
    clip(skeleton, "die", [
        (0, {"Hips": (0, 0, 0), "Spine": (0, 0, 0), "Head": (0, 0, 0), "Thigh.L": (0, 0, 0), "Thigh.R": (0, 0, 0),
             "Shin.L": (0, 0, 0), "Shin.R": (0, 0, 0), "Root": ("loc", 0, 0, 0), "UpperArm.L": (0, 0, 0), "UpperArm.R": (0, 0, 0)}),
        (8, {"Hips": (20, 0, 0), "Spine": (-15, 0, 0), "Head": (-20, 0, 0), "Thigh.L": (40, 0, 0), "Thigh.R": (35, 0, 0),
             "Shin.L": (-60, 0, 0), "Shin.R": (-50, 0, 0), "Root": ("loc", 0, 0, -0.25), "UpperArm.L": (40, 0, 30), "UpperArm.R": (40, 0, -30)}),
        (20, {"Hips": (88, 0, 0), "Spine": (5, 0, 0), "Head": (-10, 0, 10), "Thigh.L": (-70, 0, 0), "Thigh.R": (-80, 0, 0),
              "Shin.L": (-10, 0, 0), "Shin.R": (-25, 0, 0), "Root": ("loc", 0, 0, -0.75), "UpperArm.L": (100, 0, 60), "UpperArm.R": (90, 0, -50)}),
        (24, {"Hips": (90, 0, 0), "Spine": (0, 0, 0), "Head": (-5, 0, 15), "Thigh.L": (-85, 0, 0), "Thigh.R": (-90, 0, 0),
              "Shin.L": (0, 0, 0), "Shin.R": (-15, 0, 0), "Root": ("loc", 0, 0, -0.8), "UpperArm.L": (110, 0, 70), "UpperArm.R": (95, 0, -60)}),
    ])
    skeleton.animation_data.action = None
    for pb in skeleton.pose.bones:
        pb.rotation_euler = (0, 0, 0)
        pb.location = (0, 0, 0)
    k._export("characters/soldier.glb", [mesh], animations=True, selection=None)


k.run({"soldier": soldier})
