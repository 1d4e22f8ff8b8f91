"""Props of the maps (content/models/props/). Most stand in for a stretched primitive of the
map generators (tools/make_freemode.py), so each is authored inside that primitive's unit
shape and the object's own scale sizes it: "unit cube" models fill -0.5..0.5 on every axis,
"unit cylinder" models a radius of 0.5 from -1 to 1 in height, "unit sphere" models a
diameter of 1. Their painted faces are near white: the map's colour for that object tints
them. The bunker and its ruin are authored in metres for templates/enemies/bunker.json; the
bunker's walls carry a generated texture of concrete blocks.

Trees stand by the dozen, so their crown also comes as a coarse far version (_far.glb),
which the renderer draws beyond a distance.

Run: blender --background --python tools/art/props.py [-- house tree ...]
"""
import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(__file__))
import artkit as k  # noqa: E402

PAINT = (0.92, 0.92, 0.92)
WINDOW = (0.16, 0.22, 0.3)
FRAME = (0.55, 0.5, 0.45)
DOOR = (0.3, 0.2, 0.12)
CONCRETE = (0.55, 0.53, 0.48)
CONCRETE_DARK = (0.38, 0.36, 0.33)
SANDBAG = (0.6, 0.54, 0.4)
SLIT = (0.05, 0.05, 0.05)
WOOD = (0.5, 0.36, 0.2)
OLIVE = (0.3, 0.36, 0.22)
METAL = (0.7, 0.7, 0.72)


def house():  # unit cube: walls with rows of windows, a door and a plinth
    root = k.empty("house")
    k.box("Walls", (1.0, 1.0, 0.96), loc=(0, 0, 0.02), mat=k.paint(), bevel=0.01, parent=root)
    k.box("Plinth", (1.02, 1.02, 0.06), loc=(0, 0, -0.47), rgb=(0.5, 0.5, 0.5), parent=root)
    for floor, z in enumerate((-0.18, 0.22)):
        for i in range(3):
            off = -0.3 + 0.3 * i
            for side in (-1, 1):
                if not (floor == 0 and i == 1 and side == 1):
                    k.box("WinY%d%d%d" % (floor, i, side), (0.14, 0.02, 0.18), loc=(off, side * 0.505, z), rgb=WINDOW, parent=root)
                k.box("WinX%d%d%d" % (floor, i, side), (0.02, 0.14, 0.18), loc=(side * 0.505, off, z), rgb=WINDOW, parent=root)
    k.box("Door", (0.16, 0.025, 0.34), loc=(0, 0.505, -0.3), rgb=DOOR, parent=root)
    k.finish("props/house.glb")


def roof():  # unit cube: a gable roof with overhanging eaves and a chimney
    root = k.empty("roof")
    bm = bmesh.new()
    pts = [(-0.5, -0.5, -0.5), (0.5, -0.5, -0.5), (0.5, 0.5, -0.5), (-0.5, 0.5, -0.5), (0, -0.5, 0.5), (0, 0.5, 0.5)]
    v = [bm.verts.new(p) for p in pts]
    for f in ((0, 1, 4), (3, 5, 2), (0, 4, 5, 3), (1, 2, 5, 4), (0, 3, 2, 1)):
        bm.faces.new([v[i] for i in f])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    k._object("Roof", bm, k.material(PAINT), root)
    k.box("Chimney", (0.08, 0.08, 0.5), loc=(0.22, 0.25, 0.2), rgb=(0.55, 0.3, 0.25), parent=root)
    k.finish("props/roof.glb")


def crown(path, lumps, segments, seed):
    """Unit sphere: a crown of overlapping leafy lumps."""
    root = k.empty("crown")
    rng = random.Random(seed)
    parts = [k.sphere("Core", 0.36, loc=(0, 0, -0.05), mat=k.paint(), segments=segments, rings=max(3, segments // 2), parent=root)]
    for i in range(lumps):
        a = 2 * math.pi * i / lumps + rng.uniform(-0.3, 0.3)
        r = rng.uniform(0.18, 0.24)
        loc = (math.cos(a) * (0.5 - r), math.sin(a) * (0.5 - r), rng.uniform(-0.15, 0.2))
        parts.append(k.sphere("Lump%d" % i, r, loc=loc, mat=k.paint(), segments=segments, rings=max(3, segments // 2), parent=root))
    if lumps:
        parts.append(k.sphere("Top", 0.24, loc=(0, 0, 0.25), mat=k.paint(), segments=segments, rings=max(3, segments // 2), parent=root))
    for p in parts:  # faceted leaves: flat shading reads better than smooth at this size
        for f in p.data.polygons:
            f.use_smooth = False
    k.finish(path, ground=False)


def tree():
    crown("props/tree_crown.glb", 5, 8, 7)
    k.reset()
    crown("props/tree_crown_far.glb", 0, 6, 7)
    k.reset()
    # unit cylinder: a trunk that narrows to the top, with two stubs of branches
    root = k.empty("trunk")
    k.cylinder("Trunk", 0.5, 2.0, loc=(0, 0, 0), mat=k.paint(0.95), segments=7, parent=root, radius2=0.3)
    k.cylinder("Branch", 0.12, 0.7, loc=(0.3, 0, 0.5), mat=k.paint(0.95), segments=5, rot=(0, 50, 0), parent=root)
    k.finish("props/tree_trunk.glb")


def tank_storage():  # unit cylinder: a storage tank with stiffening rings and a ladder
    root = k.empty("storage")
    k.cylinder("Shell", 0.5, 2.0, mat=k.paint(), segments=20, parent=root)
    for z in (-0.6, 0.0, 0.6):
        k.cylinder("Ring%d" % int(z * 10), 0.51, 0.04, loc=(0, 0, z), rgb=(0.8, 0.8, 0.8), segments=20, parent=root)
    k.box("Ladder", (0.06, 0.03, 1.9), loc=(0, -0.515, 0), rgb=(0.3, 0.3, 0.3), parent=root)
    k.finish("props/storage_tank.glb")
    k.reset()
    root = k.empty("dome")  # unit sphere, flattened by its object: the tank's roof
    k.sphere("Dome", 0.5, mat=k.paint(), segments=20, rings=8, parent=root)
    k.finish("props/storage_dome.glb", ground=False)


def chimney():  # unit cylinder: a tapered stack with a lip
    root = k.empty("chimney")
    k.cylinder("Stack", 0.5, 2.0, mat=k.paint(), segments=14, parent=root, radius2=0.38)
    k.cylinder("Lip", 0.42, 0.05, loc=(0, 0, 0.98), rgb=(0.2, 0.2, 0.2), segments=14, parent=root)
    k.finish("props/chimney.glb")


def road():  # unit cube: asphalt with raised kerbs along both edges
    root = k.empty("road")
    k.box("Asphalt", (0.9, 1.0, 1.0), mat=k.paint(), parent=root)
    for s in (-1, 1):
        k.box("Kerb%d" % (s + 1), (0.05, 1.0, 1.4), loc=(s * 0.475, 0, 0.2), rgb=(0.75, 0.74, 0.7), parent=root)
    k.finish("props/road.glb", ao=False)


def crate():  # unit cube: the ammunition crate with planks, straps and stencilled lid
    root = k.empty("crate")
    k.box("Box", (0.94, 0.94, 0.94), rgb=OLIVE, bevel=0.04, parent=root)
    for s in (-1, 1):
        k.box("Strap%d" % (s + 1), (1.0, 0.08, 1.0), loc=(0, s * 0.3, 0), rgb=(0.2, 0.22, 0.15), parent=root)
        k.box("Handle%d" % (s + 1), (0.03, 0.3, 0.08), loc=(s * 0.5, 0, 0.2), rgb=(0.15, 0.15, 0.15), parent=root)
    k.box("Mark", (0.5, 0.3, 0.01), loc=(0, 0, 0.5), rgb=(0.9, 0.75, 0.2), parent=root, mat=k.material((0.9, 0.75, 0.2), glow=0.3))
    k.finish("props/ammo_crate.glb")


def bunker():
    """In metres, for templates/enemies/bunker.json: a concrete pillbox (5 x 3 x 5, the size of
    its collider) with firing slits and sandbags; the ruin cancels its object's placement."""
    root = k.empty("bunker")
    k.box("Base", (5.0, 5.0, 0.4), loc=(0, 0, 0.2), rgb=CONCRETE_DARK, bevel=0.05, parent=root)
    blocks = k.material((1, 1, 1), name="concrete_blocks", image=k.block_image("concrete_blocks", 64, CONCRETE))
    walls = k.box("Walls", (4.6, 4.6, 2.2), loc=(0, 0, 1.4), bevel=0.15, parent=root, taper=(0.92, 0.92), mat=blocks)
    k._apply_modifiers([walls])
    k.cube_uv(walls, 1.0)
    k.box("Roof", (5.0, 5.0, 0.5), loc=(0, 0, 2.7), rgb=CONCRETE, bevel=0.12, parent=root, taper=(0.9, 0.9))
    for i, (x, y, rz) in enumerate(((0, 2.2, 0), (0, -2.2, 0), (2.2, 0, 90), (-2.2, 0, 90))):
        k.box("Slit%d" % i, (2.2, 0.3, 0.22), loc=(x, y, 1.9), rgb=SLIT, parent=root, rot=(0, 0, rz))
    for i in range(7):
        a = math.radians(-60 + 20 * i)
        k.box("Bag%d" % i, (0.75, 0.42, 0.3), loc=(math.sin(a) * 3.0, math.cos(a) * 3.0, 0.15), rgb=SANDBAG, bevel=0.12,
              parent=root, rot=(0, 0, -math.degrees(a)))
        if i % 2 == 0:
            k.box("BagTop%d" % i, (0.75, 0.42, 0.28), loc=(math.sin(a) * 3.0, math.cos(a) * 3.0, 0.43), rgb=SANDBAG, bevel=0.12,
                  parent=root, rot=(0, 0, -math.degrees(a) + 8))
    k.cylinder("Vent", 0.18, 0.6, loc=(1.2, -1.2, 3.1), rgb=CONCRETE_DARK, segments=8, parent=root)
    k.finish("props/bunker.glb")
    k.reset()
    ruin = k.empty("ruin")
    k.compensate(ruin, k.placement_from_template("enemies/bunker.json", "Ruin"))
    rng = random.Random(3)
    k.box("Slab", (5.2, 5.2, 0.35), loc=(0, 0, 0.18), rgb=CONCRETE_DARK, bevel=0.05, parent=ruin)
    for i in range(9):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0.5, 2.2)
        s = rng.uniform(0.5, 1.4)
        k.box("Chunk%d" % i, (s, s * 0.8, s * 0.5), loc=(math.cos(a) * r, math.sin(a) * r, 0.45), rgb=CONCRETE, bevel=0.06,
              parent=ruin, rot=(rng.uniform(-25, 25), rng.uniform(-25, 25), rng.uniform(0, 90)))
    k.box("Stump", (1.6, 0.5, 1.2), loc=(-1.5, 1.9, 0.7), rgb=CONCRETE, bevel=0.08, parent=ruin, rot=(0, 0, 10))
    k.finish("props/bunker_ruin.glb")


def rock():  # unit sphere: a faceted boulder
    root = k.empty("rock")
    o = k.sphere("Rock", 0.5, mat=k.paint(0.9), segments=8, rings=5, parent=root)
    rng = random.Random(11)
    for v in o.data.vertices:
        v.co *= rng.uniform(0.75, 1.0)
        v.co.z = max(v.co.z, -0.3)
    for f in o.data.polygons:
        f.use_smooth = False
    k.finish("props/rock.glb")


def fence():  # unit cube: a stretch of wooden fence (posts and two rails) along y
    root = k.empty("fence")
    for i in range(5):
        k.box("Post%d" % i, (0.5, 0.04, 1.0), loc=(0, -0.48 + 0.24 * i, 0), mat=k.paint(), parent=root)
    for z in (-0.15, 0.3):
        k.box("Rail%d" % int(z * 10), (0.3, 1.0, 0.12), loc=(0, 0, z), mat=k.paint(), parent=root)
    k.finish("props/fence.glb")


k.run({"house": house, "roof": roof, "tree": tree, "storage": tank_storage, "chimney": chimney, "road": road,
       "crate": crate, "bunker": bunker, "rock": rock, "fence": fence})
