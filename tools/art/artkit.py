"""Shared helpers of the model generators (run inside Blender: blender --background --python).

Axes: the game's x is Blender's x, the game's up (y) is Blender's z and the game's forward (z)
is Blender's y, so a model faces Blender's +y. Sizes are metres.

Every part is a mesh object with one flat base colour (a material); bevels are modifiers that
are applied before the ambient occlusion is baked into the vertex colours (Cycles), which the
glTF file carries as COLOR_0 (multiplied with the base colour by the game's shader).
"""
import json
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "content", "models")

_materials = {}


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    scene = bpy.context.scene
    scene.render.fps = 24
    scene.frame_start = 0
    scene.frame_end = 24


def material(rgb, name=None, metallic=0.0, roughness=0.8, image=None, glow=0.0):
    """A flat base colour; `glow` > 0 makes it give light of its own (emissive) of that strength."""
    key = (tuple(round(c, 4) for c in rgb), metallic, roughness, image, glow, name)
    if key in _materials:
        return _materials[key]
    mat = bpy.data.materials.new(name or "mat_%02x%02x%02x" % tuple(int(c * 255) for c in rgb))
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (rgb[0], rgb[1], rgb[2], 1.0)
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Roughness"].default_value = roughness
    if glow > 0:
        bsdf.inputs["Emission"].default_value = (rgb[0], rgb[1], rgb[2], 1.0)
        bsdf.inputs["Emission Strength"].default_value = glow
    if image is not None:
        tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = image
        tex.interpolation = "Closest"
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    _materials[key] = mat
    return mat


def paint(shade=0.92):
    """The painted surface of a model: near white, and the only material that takes the
    renderer's colour (the garage's drone colours, a map's wall or leaf colour); the other
    materials keep their own colours. A model without paint takes the colour everywhere."""
    return material((shade, shade, shade), name="paint_%d" % int(shade * 100))


def block_image(name, size, rgb, rows=2, variation=0.08, seed=1):
    """A small generated texture of staggered blocks with darker joints (`rows` courses per
    repeat), each block a little lighter or darker than the next."""
    import random
    rng = random.Random(seed)
    img = bpy.data.images.new(name, size, size, alpha=False)
    course = size // rows
    shades = {}
    px = []
    for y in range(size):
        row = y // course
        for x in range(size):
            shift = (course if row % 2 else 0)
            col = (x + shift) // (2 * course)
            key = (row, col % (size // (2 * course) + 1))
            if key not in shades:
                shades[key] = 1.0 + rng.uniform(-variation, variation)
            joint = y % course == 0 or (x + shift) % (2 * course) == 0
            f = 0.62 if joint else shades[key]
            px.extend((min(1.0, rgb[0] * f), min(1.0, rgb[1] * f), min(1.0, rgb[2] * f), 1.0))
    img.pixels = px
    img.pack()
    return img


def cube_uv(obj, size=1.0):
    """Box-projected texture coordinates, one repeat per `size` metres (textured walls)."""
    bpy.ops.object.select_all(action="DESELECT")
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.cube_project(cube_size=size, correct_aspect=False, scale_to_bounds=False)
    bpy.ops.object.mode_set(mode="OBJECT")


def _object(name, bm, mat, parent):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    if mat is not None:
        mesh.materials.append(mat)
    if parent is not None:
        obj.parent = parent
    return obj


def box(name, size, loc=(0, 0, 0), rgb=(0.5, 0.5, 0.5), bevel=0.0, parent=None, rot=(0, 0, 0), mat=None, taper=None):
    """A box of `size` (x, y, z) centred at `loc`; `taper` narrows the top face to that
    fraction (x, y) for sloped armour and roofs."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        if taper is not None and v.co.z > 0:
            v.co.x *= taper[0]
            v.co.y *= taper[1]
        v.co = Vector((v.co.x * size[0], v.co.y * size[1], v.co.z * size[2]))
    obj = _object(name, bm, mat or material(rgb), parent)
    obj.location = loc
    obj.rotation_euler = [math.radians(a) for a in rot]
    if bevel > 0:
        m = obj.modifiers.new("bevel", "BEVEL")
        m.width = bevel
        m.segments = 1
        m.limit_method = "ANGLE"
    return obj


def cylinder(name, radius, depth, loc=(0, 0, 0), rgb=(0.5, 0.5, 0.5), segments=12, bevel=0.0, parent=None,
             rot=(0, 0, 0), radius2=None, mat=None):
    """A cylinder (a cone when radius2 differs) along z, centred at `loc`."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius,
                          radius2=radius if radius2 is None else radius2, depth=depth)
    obj = _object(name, bm, mat or material(rgb), parent)
    obj.location = loc
    obj.rotation_euler = [math.radians(a) for a in rot]
    if bevel > 0:
        m = obj.modifiers.new("bevel", "BEVEL")
        m.width = bevel
        m.segments = 1
        m.limit_method = "ANGLE"
    return obj


def sphere(name, radius, loc=(0, 0, 0), rgb=(0.5, 0.5, 0.5), segments=10, rings=6, parent=None, scale=(1, 1, 1), mat=None):
    # Built here rather than by bmesh's UV sphere, whose exported normals differ between runs.
    bm = bmesh.new()
    top = bm.verts.new((0, 0, radius * scale[2]))
    bottom = bm.verts.new((0, 0, -radius * scale[2]))
    rows = []
    for r in range(1, rings):
        t = math.pi * r / rings
        rows.append([bm.verts.new((radius * math.sin(t) * math.cos(2 * math.pi * i / segments) * scale[0],
                                   radius * math.sin(t) * math.sin(2 * math.pi * i / segments) * scale[1],
                                   radius * math.cos(t) * scale[2])) for i in range(segments)])
    for i in range(segments):
        j = (i + 1) % segments
        bm.faces.new((top, rows[0][i], rows[0][j]))
        for r in range(len(rows) - 1):
            bm.faces.new((rows[r][i], rows[r + 1][i], rows[r + 1][j], rows[r][j]))
        bm.faces.new((bottom, rows[-1][j], rows[-1][i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = _object(name, bm, mat or material(rgb), parent)
    obj.location = loc  # flat faces: the low-poly look, and normals that come out the same on every run
    return obj


def empty(name, loc=(0, 0, 0), parent=None):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = loc
    if parent is not None:
        obj.parent = parent
    return obj


def join(name, parts):
    """Merges mesh parts (modifiers applied) into one object, keeping their materials."""
    _apply_modifiers(parts)
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    return obj


def spin(obj, axis="Z", turns_per_second=4.0, track="spin"):
    """Loops a rotation of `obj` about its local axis: the game plays the animation named
    `track` for as long as the model shows."""
    fps = bpy.context.scene.render.fps
    frames = max(2, int(round(fps / turns_per_second)))
    obj.rotation_mode = "XYZ"
    idx = "XYZ".index(axis)
    obj.animation_data_create()
    action = bpy.data.actions.new("%s_%s" % (obj.name, track))
    obj.animation_data.action = action
    base = list(obj.rotation_euler)
    steps = 4  # quarter turns, so that every sampled step is well under half a turn
    for i in range(steps + 1):
        rot = list(base)
        rot[idx] = base[idx] + 2 * math.pi * i / steps
        obj.rotation_euler = rot
        obj.keyframe_insert("rotation_euler", index=idx, frame=frames * i / steps)
    for fc in action.fcurves:
        for k in fc.keyframe_points:
            k.interpolation = "LINEAR"
    obj.rotation_euler = base
    push_to_track(obj, action, track)


def push_to_track(obj, action, track):
    ad = obj.animation_data or obj.animation_data_create()
    t = ad.nla_tracks.new()
    t.name = track
    strip = t.strips.new(track, int(action.frame_range[0]), action)
    strip.name = track
    ad.action = None


def _mesh_objects():
    return [o for o in bpy.context.scene.objects if o.type == "MESH"]


def _apply_modifiers(objs):
    for o in objs:
        if o.type != "MESH":
            continue
        bpy.ops.object.select_all(action="DESELECT")
        bpy.context.view_layer.objects.active = o
        o.select_set(True)
        for m in list(o.modifiers):
            if m.type == "ARMATURE":
                continue
            bpy.ops.object.modifier_apply(modifier=m.name)


def unwrap(objs):
    for o in objs:
        if o.type != "MESH" or o.data.uv_layers:
            continue
        bpy.ops.object.select_all(action="DESELECT")
        bpy.context.view_layer.objects.active = o
        o.select_set(True)
        bpy.ops.object.mode_set(mode="EDIT")
        bpy.ops.mesh.select_all(action="SELECT")
        bpy.ops.uv.smart_project(angle_limit=math.radians(66), island_margin=0.02)
        bpy.ops.object.mode_set(mode="OBJECT")


def _hemisphere(count):
    """Fixed, evenly spread directions about +z, cosine-weighted (a spiral), so every bake of
    the same model gives the same colours."""
    dirs = []
    golden = math.pi * (3.0 - math.sqrt(5.0))
    for i in range(count):
        r = math.sqrt((i + 0.5) / count)
        a = golden * i
        dirs.append(Vector((r * math.cos(a), r * math.sin(a), math.sqrt(max(0.0, 1.0 - r * r)))))
    return dirs


def bake_ao(objs, ground=True, floor=0.4, rays=48, distance=1.2):
    """Bakes ambient occlusion into each corner's vertex colour: the share of rays from the
    corner (about its face's normal) that leave the model (and the ground, when `ground`)
    within `distance`, remapped to floor..1 so that creases darken without going black."""
    from mathutils.bvhtree import BVHTree
    verts, polys = [], []
    for o in objs:
        mw = o.matrix_world
        base = len(verts)
        verts.extend(mw @ v.co for v in o.data.vertices)
        polys.extend([base + i for i in p.vertices] for p in o.data.polygons)
    if ground:  # under the model's lowest point
        z = min(v.z for v in verts) - 0.002
        base = len(verts)
        verts.extend(Vector(c) for c in ((-100, -100, z), (100, -100, z), (100, 100, z), (-100, 100, z)))
        polys.append([base, base + 1, base + 2, base + 3])
    tree = BVHTree.FromPolygons(verts, polys, epsilon=0.0)
    dirs = _hemisphere(rays)
    for o in objs:
        mesh = o.data
        if not mesh.color_attributes:
            mesh.color_attributes.new("Col", "BYTE_COLOR", "CORNER")
        attr = mesh.color_attributes[0]
        mesh.color_attributes.active_color = attr
        mw = o.matrix_world
        nm = mw.to_3x3().inverted_safe().transposed()
        for p in mesh.polygons:
            n = (nm @ p.normal).normalized()
            t = n.orthogonal().normalized()
            b = n.cross(t)
            for li in p.loop_indices:
                co = mw @ mesh.vertices[mesh.loops[li].vertex_index].co
                # start a little inside the face, off the edge, so that neighbours do not count
                start = co + n * 0.004 + ((mw @ p.center) - co) * 0.02
                free = 0
                for d in dirs:
                    ray = (t * d.x + b * d.y + n * d.z).normalized()
                    hit = tree.ray_cast(start, ray, distance)
                    if hit[0] is None:
                        free += 1
                a = floor + (1.0 - floor) * free / len(dirs)
                attr.data[li].color = (a, a, a, 1.0)


def compensate(root, placement):
    """Cancels the game object's own placement (position and scale inside its parent, in the
    game's axes) so that a part authored in its vehicle's space lands where it belongs."""
    (px, py, pz), (sx, sy, sz) = placement
    root.scale = (1.0 / sx, 1.0 / sz, 1.0 / sy)
    root.location = (-px / sx, -pz / sz, -py / sy)


def placement_from_template(template, child):
    """(position, scale) of a child of a content template ("Body/Hull" for a grandchild),
    inside its parent, in the game's axes."""
    node = json.load(open(os.path.join(ROOT, "content", "templates", template)))
    for name in child.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
        if node is None:
            raise KeyError("%s has no child %s" % (template, child))
    return tuple(node.get("position", [0, 0, 0])), tuple(node.get("scale", [1, 1, 1]))


def consolidate(root, moving=lambda o: o.name.startswith("Rotor")):
    """Fewer draws: every moving node (a rotor) swallows its own mesh children, and the other
    meshes under `root` become one mesh named after it. Returns that mesh."""
    names = [o.name for o in root.children if o.type == "MESH" and moving(o)]
    for n in names:
        o = bpy.data.objects[n]
        if True:
            kids = [c for c in o.children_recursive if c.type == "MESH"]
            if kids:
                join(o.name, [o] + kids)
    static = [o for o in root.children if o.type == "MESH" and not moving(o)]
    for o in list(static):
        static.extend(c for c in o.children_recursive if c.type == "MESH")
    if not static:
        return None
    body = join(root.name + "_mesh", static)
    mw = body.matrix_world.copy()
    body.parent = root
    body.matrix_world = mw
    return body


def finish(path, roots=None, ao=True, ground=True, animations=False):
    """Applies the modifiers, unwraps, bakes the occlusion and writes content/models/<path>."""
    _apply_modifiers(_mesh_objects())
    unwrap(_mesh_objects())  # each part, before they merge
    for r in roots or [o for o in bpy.context.scene.objects if o.parent is None and o.type == "EMPTY"]:
        consolidate(r)
    objs = _mesh_objects()
    if ao and objs:
        bake_ao(objs, ground=ground)
    return _export(path, objs, animations, selection=None)


def finish_parts(parts, ao=True, ground=True, animations=False):
    """Like finish, for a model split into the game objects that draw it: `parts` maps each
    root empty to its file. The occlusion is baked with all parts in place, so a turret still
    darkens the hull under it."""
    _apply_modifiers(_mesh_objects())
    unwrap(_mesh_objects())
    for r in parts:
        consolidate(r)
    objs = _mesh_objects()
    if ao and objs:
        bake_ao(objs, ground=ground)
    total = 0
    for r, path in parts.items():
        total += _export(path, [o for o in r.children_recursive if o.type == "MESH"], animations, selection=r)
    return total


def _export(path, objs, animations, selection):
    out = os.path.join(MODELS, path)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    bpy.ops.object.select_all(action="DESELECT")
    if selection is not None:
        selection.select_set(True)
        for o in selection.children_recursive:
            o.select_set(True)
    bpy.ops.export_scene.gltf(
        use_selection=selection is not None,
        filepath=out,
        export_format="GLB",
        export_apply=False,
        export_colors=True,
        export_texcoords=True,
        export_normals=True,
        export_animations=animations,
        export_nla_strips=True,
        export_force_sampling=True,
        export_skins=True,
        export_yup=True,
        export_extras=False,
        export_cameras=False,
        export_lights=False,
    )
    tris = sum(sum(len(p.vertices) - 2 for p in o.data.polygons) for o in objs)
    print("MODEL %s %d triangles" % (path, tris))
    return tris


def run(builders):
    """Builds the models named on the command line after `--` (all when none)."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    for name, build in builders.items():
        if argv and name not in argv:
            continue
        reset()
        build()
