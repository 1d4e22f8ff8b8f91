#!/usr/bin/env python3
"""Assembles the game's scene files from part files.

Each subsystem writes its share of the scenes as a part file under content/scenes/parts/
(processed in file-name order):

  {
    "scenes": ["GamePlayScene", "GamePlayScene2", "GamePlayScene3"],
    "objects": [OBJECT, ...],          # appended to each scene's top level
    "extend": [                         # adds to objects made by earlier parts
      {"path": "Canvas/HUD",
       "components": [COMPONENT, ...],  # appended to the object's component list
       "children": [OBJECT, ...],       # appended to its children
       "prepend": [OBJECT, ...],        # put before its children (drawn under them)
       "active": false,                 # sets the object's active flag
       "set": {"Type.Field": VALUE}}    # overrides a field of a component already there
    ],
    "style": [                          # after every part: applied to each object of the scenes
      {"when": ["Image", "Button"],     # the object has all these components
       "unset": ["Image.sprite"],       # and these fields are missing or empty
       "set": {"Type.Field": VALUE},    # then these fields are set
       "snap": {"Type.Field": [N, ...]},  # and these numbers moved to the nearest of the list
       "map": {"Type.Field": [[FROM, TO], ...]}}  # and these values replaced
    ]
  }

OBJECT and COMPONENT are written as in any scene file (placed templates too). In every string
of a part, "{mode}", "{mode1}", "{map}", "{map1}" and "{scene}" are replaced by the scene's
values (a string that is only a placeholder becomes a number). Scenes that no part names keep
no file; a scene named by a part is written as content/scenes/<name>.json.

Usage: tools/make_scenes.py [--check]   (--check: exit 1 when a committed scene differs)
"""
import copy
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PARTS = ROOT / "content" / "scenes" / "parts"
OUT = ROOT / "content" / "scenes"

SCENE_VARS = {
    "Splash": {},
    "A_DovraMainMenu": {},
    "GamePlayScene": {"mode": 0},
    "GamePlayScene2": {"mode": 1},
    "GamePlayScene3": {"mode": 2},
    "FreeMode1": {"mode": 3, "map": 0},
    "FreeMode2": {"mode": 3, "map": 1},
    "ZidoziVO": {},
}
ORDER = list(SCENE_VARS)


def fail(msg):
    print(f"make_scenes: {msg}", file=sys.stderr)
    sys.exit(2)


def substitute(value, scene):
    vars_ = dict(SCENE_VARS.get(scene, {}))
    if "mode" in vars_:
        vars_["mode1"] = vars_["mode"] + 1
    if "map" in vars_:
        vars_["map1"] = vars_["map"] + 1
    vars_["scene"] = scene

    def sub(v):
        if isinstance(v, str):
            whole = re.fullmatch(r"\{(\w+)\}", v)
            if whole and whole.group(1) in vars_:
                return vars_[whole.group(1)]
            return re.sub(r"\{(\w+)\}", lambda m: str(vars_[m.group(1)]) if m.group(1) in vars_ else m.group(0), v)
        if isinstance(v, list):
            return [sub(x) for x in v]
        if isinstance(v, dict):
            return {k: sub(x) for k, x in v.items()}
        return v

    return sub(copy.deepcopy(value))


def find(objects, path, where):
    parts = path.split("/")
    current = None
    level = objects
    for p in parts:
        current = next((o for o in level if o.get("name") == p), None)
        if current is None:
            fail(f"{where}: no object at path '{path}'")
        level = current.setdefault("children", [])
    return current


def apply_set(obj, key, value, where):
    if "." not in key:
        fail(f"{where}: set key '{key}' is not Type.Field")
    type_name, field = key.split(".", 1)
    for c in obj.get("components", []):
        if c.get("type") == type_name:
            c.setdefault("fields", {})[field] = value
            return
    fail(f"{where}: set key '{key}': the object has no {type_name}")


def field(obj, key):
    type_name, name = key.split(".", 1)
    for c in obj.get("components", []):
        if c.get("type") == type_name:
            return c.get("fields", {}).get(name)
    return None


def apply_style(objects, rule, where):
    when = rule.get("when", [])
    keys = list(rule.get("set", {})) + list(rule.get("snap", {})) + list(rule.get("map", {})) + rule.get("unset", [])
    for key in keys:
        if "." not in key:
            fail(f"{where}: key '{key}' is not Type.Field")

    def visit(obj):
        types = {c.get("type") for c in obj.get("components", [])}
        if all(t in types for t in when) and not any(field(obj, k) for k in rule.get("unset", [])):
            for key, value in rule.get("set", {}).items():
                if key.split(".", 1)[0] in types:
                    apply_set(obj, key, copy.deepcopy(value), where)
            for key, steps in rule.get("snap", {}).items():
                v = field(obj, key)
                if isinstance(v, (int, float)) and not isinstance(v, bool):
                    apply_set(obj, key, min(steps, key=lambda n: (abs(n - v), n)), where)
            for key, pairs in rule.get("map", {}).items():
                v = field(obj, key)
                for old, new in pairs:
                    if v == old:
                        apply_set(obj, key, copy.deepcopy(new), where)
                        break
        for child in obj.get("children", []):
            visit(child)

    for obj in objects:
        visit(obj)


def build():
    scenes = {}
    styles = []
    if not PARTS.is_dir():
        fail(f"no part folder {PARTS}")
    for part_file in sorted(PARTS.glob("*.json")):
        try:
            part = json.loads(part_file.read_text())
        except json.JSONDecodeError as e:
            fail(f"{part_file.name}: {e}")
        names = part.get("scenes")
        if not isinstance(names, list) or not names:
            fail(f"{part_file.name}: 'scenes' must be a list of scene names")
        for scene in names:
            if scene not in SCENE_VARS:
                fail(f"{part_file.name}: unknown scene '{scene}'")
            objects = scenes.setdefault(scene, [])
            for obj in part.get("objects", []):
                objects.append(substitute(obj, scene))
            for i, ext in enumerate(part.get("extend", [])):
                where = f"{part_file.name}: extend[{i}]"
                target = find(objects, ext.get("path", ""), where)
                ext = substitute(ext, scene)
                if "components" in ext:
                    target.setdefault("components", []).extend(ext["components"])
                if "children" in ext:
                    target.setdefault("children", []).extend(ext["children"])
                if "active" in ext:
                    target["active"] = bool(ext["active"])
                if "prepend" in ext:
                    target["children"] = ext["prepend"] + target.get("children", [])
                for key, value in ext.get("set", {}).items():
                    apply_set(target, key, value, where)
        for i, rule in enumerate(part.get("style", [])):
            styles.append((names, rule, f"{part_file.name}: style[{i}]"))
    for names, rule, where in styles:
        for scene in names:
            apply_style(scenes[scene], rule, where)
    return {name: {"scene": name, "objects": scenes[name]} for name in ORDER if name in scenes}


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, scene in build().items():
        text = json.dumps(scene, indent=1) + "\n"
        path = OUT / f"{name}.json"
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if stale:
        print("make_scenes: out of date (run tools/make_scenes.py): " + ", ".join(stale), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
