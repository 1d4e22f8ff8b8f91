#!/usr/bin/env python3
"""Builds the level content of the three level modes from content/levels/level_table.json.

Writes, for each mode m (0..2):
  content/levels/mode{m}.json   one template: the Levels_Manager root holding the player's
                                drone rig and the 15 level roots (inactive), each with its
                                drone start pose, aim point, authored enemy paths (Spline
                                objects), enemy units (placed enemy templates), pre-placed
                                guards (static soldiers) and their bunkers, the wingman of
                                shared-health levels and, for levels
                                whose path groups wait, the delayed action that releases them.
  content/levels/tutorial{m}.json  the mode's tutorial canvas (Game_Tutorial): in mode 0 the
                                introduction videos and the hints of level indexes 0..2, in the
                                other modes an empty tutorial.
and
  content/levels/objectives.json  {"mode0": [15 objective texts], "mode1": [...], "mode2": [...]}
                                  (the level controller's `message` per level; the voice-over
                                  clips of tools/make_media.sh speak them)
Each level root carries its own GameTimer with the level's timer length. Units on paths are
marked as walking (AIShooter.IsMoveOnSpline); the guards stand ready to fire at play start.

Paths are generated deterministically: every unit approaches the drone from the level's
approach direction (soldiers head-on, armoured cars from the right flank, tanks from the left
flank), fanned out within its group, with a gentle weave. Ground height is 0; the drone hovers
at the mode's "drone_height" above the level centre (the origin).

Usage: tools/make_levels.py [--check]   (--check: exit 1 if the committed output differs)
"""
import json
import math
import re
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEVELS_DIR = ROOT / "content" / "levels"
TABLE = LEVELS_DIR / "level_table.json"

LEVELS_PER_MODE = 15

# Per group: template, approach offset from the level's base direction (degrees), spacing of
# the fan (degrees), start and end radius of the paths (metres).
GROUPS = {
    "Soldier": {"key": "s", "template": "templates/enemies/soldier.json", "offset": 0.0,
                "fan": 9.0, "r0": 78.0, "r1": 34.0, "weave": 4.0},
    "Hummer": {"key": "h", "template": "templates/enemies/armoured_car.json", "offset": 55.0,
               "fan": 13.0, "r0": 125.0, "r1": 48.0, "weave": 7.0},
    "Tank": {"key": "t", "template": "templates/enemies/tank.json", "offset": -55.0,
             "fan": 16.0, "r0": 140.0, "r1": 58.0, "weave": 5.0},
}
GROUP_WORDS = {"Soldier": ("soldier", "soldiers"), "Hummer": ("armoured car", "armoured cars"),
               "Tank": ("tank", "tanks")}
DRONE_TEMPLATE = "templates/drone/drone_rig.json"
WINGMAN_TEMPLATE = "templates/drone/wingman.json"
PART_EXPLOSION_TEMPLATE = "templates/effects/part_explosion.json"
# Mode 0 teaches the game: the introduction videos (tools/make_media.sh) and the hints of the
# first three levels; the hints of level index 2 complete the tutorial.
TUTORIAL_VIDEOS = [f"video/tutorial_level{n:02d}.mp4" for n in (1, 2, 3)]
TUTORIAL_HINTS = [
    ("Drag anywhere on the screen to turn the drone's camera onto the enemy.",
     "Tap SHOOT to fire the gun at the soldiers below."),
    ("Select the bomb in the weapon row and drop it on a group of soldiers.",
     "Tap SHOOT to fire the selected weapon."),
    ("Rockets hit armoured cars hard: select the rocket and aim at the car.",
     "Tap SHOOT to launch. After this mission every weapon is yours."),
]
GUARD_TEMPLATE = "templates/enemies/soldier.json"
BUNKER_TEMPLATE = "templates/enemies/bunker.json"


def rnd(v: float) -> float:
    return round(v, 2)


def polar(angle_deg: float, radius: float, y: float = 0.0) -> list:
    a = math.radians(angle_deg)
    # Heading 0 looks along +z, positive turns right (+x).
    return [rnd(math.sin(a) * radius), rnd(y), rnd(math.cos(a) * radius)]


def base_angle(mode: int, level: int) -> float:
    return float((mode * 97 + level * 53 + 20) % 360)


def path_points(angle: float, path_shape: dict, side: int) -> list:
    """Four control points from the start radius to the end radius with a weave."""
    pts = []
    for k in range(4):
        f = k / 3.0
        r = path_shape["r0"] + (path_shape["r1"] - path_shape["r0"]) * f
        weave = path_shape["weave"] * math.sin(f * math.pi) * side
        a = angle + math.degrees(weave / max(r, 1.0))
        pts.append(polar(a, r))
    return pts


def validate(table: dict) -> None:
    modes = table.get("modes")
    if not isinstance(modes, list) or len(modes) != 3:
        raise SystemExit("level_table.json: \"modes\" must list the 3 level modes")
    for m, mode in enumerate(modes):
        levels = mode.get("levels")
        if not isinstance(levels, list) or len(levels) != LEVELS_PER_MODE:
            raise SystemExit(f"level_table.json: mode {m} must have {LEVELS_PER_MODE} levels")
        for l, lv in enumerate(levels):
            where = f"level_table.json: mode {m} level {l + 1}"
            for key in ("s", "h", "t", "g", "kills", "timer"):
                if not isinstance(lv.get(key), int) or lv[key] < 0:
                    raise SystemExit(f"{where}: \"{key}\" must be a whole number >= 0")
            if not isinstance(lv.get("b", 0), int) or lv.get("b", 0) < 0:
                raise SystemExit(f"{where}: \"b\" must be a whole number >= 0")
            total = lv["s"] + lv["h"] + lv["t"] + lv["g"] + lv.get("b", 0)
            if not 1 <= lv["kills"] <= total:
                raise SystemExit(f"{where}: kills {lv['kills']} must be 1..{total} (enemies present)")
            if lv["timer"] < 30:
                raise SystemExit(f"{where}: timer must be at least 30 s")
            for flag in lv.get("flags", []):
                if flag not in ("pre", "shared"):
                    raise SystemExit(f"{where}: unknown flag {flag!r}")
        shared = mode.get("shared_health")
        if not isinstance(shared, int) or shared < 1:
            raise SystemExit(f"level_table.json: mode {m}: \"shared_health\" must be a whole number >= 1")
        for flag in ("pre", "shared"):
            if not any(flag in lv.get("flags", []) for lv in levels):
                raise SystemExit(f"level_table.json: mode {m} needs at least one \"{flag}\" level")


def objective(mode: int, level: int, lv: dict) -> str:
    parts = []
    for group in ("Soldier", "Hummer", "Tank"):
        n = lv[GROUPS[group]["key"]]
        if n:
            one, many = GROUP_WORDS[group]
            parts.append(f"{n} {one if n == 1 else many}")
    if len(parts) > 1:
        force = ", ".join(parts[:-1]) + " and " + parts[-1]
    else:
        force = parts[0] if parts else "no units"
    minutes, seconds = divmod(lv["timer"], 60)
    time_text = f"{minutes} minutes" + (f" {seconds} seconds" if seconds else "")
    flags = lv.get("flags", [])
    text = f"Mission {level + 1}. An enemy force of {force} is moving in."
    if lv["g"]:
        text += f" {lv['g']} guards already hold their posts."
    if "pre" in flags:
        text += " The column waits at first, then attacks."
    if "shared" in flags:
        text += " Your wingman drone flies with you and shares your health."
    text += f" Destroy {lv['kills']} enemies within {time_text}."
    return text


def unit_entry(name: str, template: str, position: list, yaw: float, extra_set: dict, active: bool) -> dict:
    e = {"template": template, "name": name, "position": position, "rotation": [0, rnd(yaw), 0],
         "active": active}
    if extra_set:
        e["set"] = extra_set
    return e


def build_level(mode: int, level: int, lv: dict, height: float, shared_health: int):
    name = f"Level{level + 1:02d}"
    base = base_angle(mode, level)
    flags = lv.get("flags", [])
    shared = "shared" in flags
    pre = "pre" in flags
    record = {"EnemyCounter": lv["kills"], "Target": {"ref": "PlayerDrone"}, "ActiveEnemy": pre,
              "IsHealthShare": shared}
    paths, enemies = [], []
    wingman_ref = {"ref": f"{name}/Wingman"}
    for group in ("Tank", "Hummer", "Soldier"):
        path_shape = GROUPS[group]
        n = lv[path_shape["key"]]
        units, splines = [], []
        for i in range(n):
            angle = base + path_shape["offset"] + (i - (n - 1) / 2.0) * path_shape["fan"]
            side = 1 if i % 2 == 0 else -1
            pts = path_points(angle, path_shape, side)
            path_name = f"{group}{i + 1}"
            paths.append({"name": path_name, "components": [
                {"type": "Spline", "fields": {"points": pts, "closed": False}}]})
            # Units on paths walk them (the shooter walks only when marked so).
            extra = {"AIShooter.IsMoveOnSpline": True}
            if shared and group == "Hummer":
                # The armoured cars go for the wingman first, then for the player's drone.
                extra.update({"AIShooter.IsTargetSwitch": True, "AIShooter.target": wingman_ref,
                         "AIShooter.Target1": wingman_ref, "AIShooter.Target2": {"ref": "PlayerDrone"}})
            yaw = (angle + 180.0) % 360.0  # facing the centre
            enemies.append(unit_entry(path_name, path_shape["template"], pts[0], yaw, extra, False))
            units.append({"ref": f"{name}/Enemies/{path_name}"})
            splines.append({"ref": f"{name}/Paths/{path_name}"})
        record[group] = units
        record["spline" + group] = splines
    for i in range(lv["g"]):
        angle = base + 150.0 + i * 30.0
        pos = polar(angle, 42.0)
        # Guards stand still, so they fall as ragdolls when they are killed.
        enemies.append(unit_entry(f"Guard{i + 1}", GUARD_TEMPLATE, pos, (angle + 180.0) % 360.0, {
            "AIShooter.IsMoveOnSpline": False, "AIShooter.IsReadyFire": True,
            "AIShooter.target": {"ref": "PlayerDrone"}, "AI_EnemyHandler.IsStatic": True}, True))
    # The guards' post: bunkers a little behind the middle of the guards' arc.
    for i in range(lv.get("b", 0)):
        angle = base + 150.0 + max(lv["g"] - 1, 0) * 15.0 + i * 25.0
        enemies.append({"template": BUNKER_TEMPLATE, "name": f"Bunker{i + 1}", "position": polar(angle, 52.0),
                        "rotation": [0, rnd((angle + 180.0) % 360.0), 0], "active": True})

    children = [
        {"name": "DroneStart", "position": [0, height, 0], "rotation": [0, rnd((base + 180.0) % 360.0), 0]},
        # At the drone's height, so the start turn is a pure turn about the vertical.
        {"name": "AimPoint", "position": polar(base, 60.0, height)},
        {"name": "Paths", "children": paths},
        {"name": "Enemies", "children": enemies},
    ]
    if shared:
        children.append({"template": WINGMAN_TEMPLATE, "name": "Wingman",
                         "position": polar(base + 90.0, 9.0, height - 2.0),
                         "rotation": [0, rnd(base), 0], "set": {"PlayerHealth.maxHealth": shared_health}})
    # The level's countdown lives on its root, so only the chosen level's timer runs.
    components = [{"type": "GameTimer", "fields": {"seconds": float(lv["timer"])}}]
    if pre:
        components.append({"type": "DelayLevel", "fields": {"PlayAnything": [
            {"target": {"ref": "."}, "call": "Levels_Manager.ActiveEnemy"}]}})
    root = {"name": name, "active": False, "components": components, "children": children}
    return name, root, record


def build_mode(mode: int, path_shape: dict) -> dict:
    height = float(path_shape.get("drone_height", 30))
    shared_health = path_shape["shared_health"]
    level_roots, records = [], []
    names = []
    for l, lv in enumerate(path_shape["levels"]):
        name, root, record = build_level(mode, l, lv, height, shared_health)
        names.append(name)
        level_roots.append(root)
        records.append(record)
    fields = {
        # Spawned by destroyed vehicle parts (Part_Explosion) through the registered manager.
        "PartExplosionTemplate": {"template": PART_EXPLOSION_TEMPLATE},
        "DronePlayer": {"ref": "PlayerDrone"},
        "DronePosition": [{"ref": f"{n}/DroneStart"} for n in names],
        "TargetPosition": [{"ref": f"{n}/AimPoint"} for n in names],
        "Levels": [{"ref": n} for n in names],
        "levelObject": records,
    }
    return {
        "name": "Levels_Manager",
        "components": [{"type": "Levels_Manager", "fields": fields}],
        # The drone's own maximum counts only where it shares its health with a wingman (else the
        # level controller gives it the level's health).
        "children": [{"template": DRONE_TEMPLATE, "name": "PlayerDrone", "position": [0, height, 0],
                      "set": {"PlayerHealth.maxHealth": shared_health}}]
        + level_roots,
    }


def rect(anchor_min, anchor_max, offset_min=(0, 0), offset_max=(0, 0)) -> dict:
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "offsetMin": list(offset_min), "offsetMax": list(offset_max)}}


def build_tutorial(mode: int) -> dict:
    """The tutorial canvas of a mode: skip button, video surface and player, per-level hints.

    Only mode 0 has videos and hints; the other modes carry an empty tutorial, so a player whose
    tutorial is not completed still gets the fire button there at once.
    """
    teach = mode == 0
    me = {"ref": "."}
    children = [
        {"name": "VideoRawImage", "active": False,
         "components": [rect((0, 0), (1, 1)), {"type": "Image", "fields": {"color": [0, 0, 0, 1]}}]},
        {"name": "VideoPlayer", "active": False,
         "components": [{"type": "VideoPlayer", "fields": {"playOnAwake": False, "targetSurface": "VideoRawImage"}}]},
        {"name": "SkipButton", "active": False,
         "components": [rect((0.85, 0.05), (0.98, 0.13)), {"type": "Image", "fields": {"color": [0.1, 0.1, 0.1, 0.8]}},
                        {"type": "Button", "fields": {"onClick": [
                            {"target": me, "call": "Game_Tutorial.VideoSkipButton"}]}}],
         "children": [{"name": "Label", "components": [rect((0, 0), (1, 1)), {"type": "Text", "fields": {"text": "SKIP"}}]}]},
    ]
    records = []
    if teach:
        for i, (hint, shoot) in enumerate(TUTORIAL_HINTS):
            name = f"Hints{i + 1}"
            children.append({"name": name, "children": [
                {"name": "Hint", "active": False,
                 "components": [rect((0.2, 0.72), (0.8, 0.86)), {"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}}],
                 "children": [{"name": "Text", "components": [rect((0, 0), (1, 1)),
                                                               {"type": "Text", "fields": {"text": hint}}]}]},
                # While the tutorial hides the fire button, the hint's own button brings it.
                {"name": "Shoot", "active": False,
                 "components": [rect((0.64, 0.26), (0.81, 0.42)), {"type": "Image", "fields": {"color": [0.9, 0.3, 0.1, 0.9]}},
                                {"type": "Button", "fields": {"onClick": [
                                    {"target": me, "call": "Game_Tutorial.CloseHints"}]}}],
                 "children": [{"name": "Text", "components": [rect((0, 0), (1, 1)),
                                                               {"type": "Text", "fields": {"text": shoot}}]}]},
            ]})
            records.append({"tutorial1": {"ref": f"{name}/Hint"}, "tutorial2": {"ref": f"{name}/Shoot"}})
    fields = {
        "SkipButton": {"ref": "SkipButton"},
        "VideoRawImage": {"ref": "VideoRawImage"},
        "videoPlayer": {"ref": "VideoPlayer"},
        "Videoclips": [{"clip": v} for v in TUTORIAL_VIDEOS] if teach else [],
        "tutorial": records,
    }
    return {"name": "TutorialCanvas",
            "components": [{"type": "Canvas", "fields": {"sortingOrder": 20}},
                           {"type": "Game_Tutorial", "fields": fields}],
            "children": children}


_FLAT = re.compile(r"\[\s*(-?[\d.]+(?:\s*,\s*-?[\d.]+)*)\s*\]")
_FLAT_REF = re.compile(r"\{\s*(\"(?:ref|target|call)\":[^{}\[\]]*?)\s*\}", re.S)


def dump(obj) -> str:
    """Indented JSON with number lists and small reference records kept on one line."""
    text = json.dumps(obj, indent=1, ensure_ascii=False)
    text = _FLAT.sub(lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    text = _FLAT_REF.sub(lambda m: "{" + " ".join(m.group(1).split()) + "}", text)
    return text + "\n"


def main() -> int:
    check = "--check" in sys.argv[1:]
    table = json.loads(TABLE.read_text())
    validate(table)
    outputs = {}
    objectives = {}
    for m, path_shape in enumerate(table["modes"]):
        outputs[LEVELS_DIR / f"mode{m}.json"] = dump(build_mode(m, path_shape))
        outputs[LEVELS_DIR / f"tutorial{m}.json"] = dump(build_tutorial(m))
        objectives[f"mode{m}"] = [objective(m, l, lv) for l, lv in enumerate(path_shape["levels"])]
    outputs[LEVELS_DIR / "objectives.json"] = dump(objectives)
    stale = []
    for path, text in outputs.items():
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.write_text(text)
    if stale:
        print("make_levels: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    if not check:
        print(f"make_levels: wrote {len(outputs)} files to {LEVELS_DIR.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
