#!/usr/bin/env python3
"""Builds the free-mode content of "FreeMode1" and "FreeMode2" from content/levels/freemode_table.json.

Writes:
  content/levels/freemode{n}.json   one template per map: the FreeModeEnemyManager root holding the
                                    player's drone rig (PlayerDrone), the map's waves (inactive
                                    roots Wave01.., each with its drone start pose, aim point,
                                    authored enemy paths and units in release order) and the
                                    friendly units (a convoy on its road, waypoint walkers, the
                                    route markers and an ammunition crate marker).
  content/levels/freemode_objectives.json  {"freemode1": [texts per wave], "freemode2": [...]}
                                    (the controller's `message`; tools/make_media.sh speaks them)
  content/scenes/parts/60_freemode_play.json  the free-mode interface, drone, sound and weapons of
                                    both maps, derived from the level-mode parts 10, 20, 21, 30
                                    and 40: the level controller becomes the free-mode controller
                                    (FreeModeManager), the level content becomes the wave manager,
                                    and the panels lose what free mode does not offer (coin
                                    reward, double reward, "Next", rate-us and new-drone panels);
                                    the health offer gains a refill for coins and the canvas a
                                    fade shown between waves.
  content/scenes/parts/61_freemode_map{n}.json  per map: its ground, roads and buildings
                                    (Environment), the placed wave manager, and the objective
                                    texts and voice-over clips of its waves.
Run tools/make_scenes.py afterwards to assemble the scenes.

Usage: tools/make_freemode.py [--check]   (--check: exit 1 if the committed output differs)
"""
import copy
import json
import math
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_levels as ml  # noqa: E402  (shared path shapes and JSON layout)

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEVELS_DIR = ROOT / "content" / "levels"
PARTS_DIR = ROOT / "content" / "scenes" / "parts"
TABLE = LEVELS_DIR / "freemode_table.json"
SCENES = ["FreeMode1", "FreeMode2"]
MIN_WAVES = 8

# Fields of the free-mode controller (the level controller's fields it shares keep their names).
FM_FIELDS = {
    "controllerUI", "TouchPanel", "UICamera", "DroneCamera", "Environment", "TimeBar", "TimeText",
    "HealthText", "HealthBar", "HealthImage", "BloodEffect", "IntractableUI", "CoinText", "ShowCutScene",
    "HealthRefillAdButton", "WatchAdTextCountDown", "AmmoRefillPopUp", "AmoRefilledImage", "CompletedPanel",
    "FailedPanel", "PausedPanel", "LoadingPanel", "HUD_Canvas", "FadeScreen", "NotCashPanel", "VocalSound",
    "ObjectivePanel", "TopToContinue", "ObjectiveTxt", "message", "VocalClips", "CoinReward",
}
FM_OPS = {
    "Button", "LevelCompleted", "TopToContinueBtn", "ShowText", "ShowDronecutScene", "NextWaveStart",
    "NewSceneLoad", "NewSecneLoad", "ResetValue", "HealthRefillWithCoinBtn", "WatchAdForHealth", "buyAmmoButton",
    "WatchAdForAmmoRefillButton", "AmmoRefillPopUpCancelButton", "NotCashCloseBtn", "WatchAd_GetCoin",
    "PlayerHealthLow", "AmmoRefillPopUpPanel", "GiveRewardHealthRefilled", "AdWatchedForAmmo", "RewardedLoadFailAd",
    "RewardedAdComplete",
}
RENAMED_FIELDS = {"DroneShowCutScene": "ShowCutScene"}
# Level-mode objects free mode leaves out (top level, or Canvas children).
DROPPED_TOP = {"Environment", "Levels_Manager", "TutorialCanvas"}
DROPPED_PANELS = {"RateUsPanel", "NewDroneUnlockPanel"}
DROPPED_COMPLETED = {"RewardText", "KilledEnemyText", "Reward2xButton", "NextButton", "RewardGrantedPanel"}
SOURCE_PARTS = ["10_level_spine.json", "20_level_content.json", "21_level_spine_wiring.json", "30_drone.json",
                "40_weapons.json"]

GROUP_KEYS = {"Soldier": "s", "Hummer": "h", "Tank": "t"}
WORDS = ml.GROUP_WORDS


def fail(msg):
    raise SystemExit(f"make_freemode: {msg}")


# ---------------------------------------------------------------------------------------------
# Table

def validate(table):
    maps = table.get("maps")
    if not isinstance(maps, list) or len(maps) != 2:
        fail("freemode_table.json: \"maps\" must list the 2 free-mode maps")
    for n, m in enumerate(maps):
        where = f"freemode_table.json: map {n + 1}"
        if m.get("style") not in ("town", "refinery"):
            fail(f"{where}: \"style\" must be \"town\" or \"refinery\"")
        waves = m.get("waves")
        if not isinstance(waves, list) or len(waves) < MIN_WAVES:
            fail(f"{where}: needs at least {MIN_WAVES} waves")
        if not isinstance(m.get("drone_health"), int) or m["drone_health"] < 1:
            fail(f"{where}: \"drone_health\" must be a whole number >= 1")
        if not isinstance(m.get("roads"), list) or not m["roads"]:
            fail(f"{where}: \"roads\" must list the road headings (degrees)")
        previous = 0
        for w, wave in enumerate(waves):
            ww = f"{where} wave {w + 1}"
            for key in ("s", "h", "t", "kills", "road"):
                if not isinstance(wave.get(key), int) or wave[key] < 0:
                    fail(f"{ww}: \"{key}\" must be a whole number >= 0")
            if wave["road"] >= len(m["roads"]):
                fail(f"{ww}: road {wave['road']} does not exist")
            total = wave["s"] + wave["h"] + wave["t"]
            if not 1 <= wave["kills"] <= total:
                fail(f"{ww}: kills {wave['kills']} must be 1..{total} (units of the wave)")
            if not isinstance(wave.get("interval"), (int, float)) or wave["interval"] <= 0:
                fail(f"{ww}: \"interval\" must be a positive number of seconds")
            strength = wave["s"] + 2 * wave["h"] + 3 * wave["t"]
            if strength < previous:
                fail(f"{ww}: weaker than the wave before it (waves rise in difficulty)")
            previous = strength


def objective(n, w, wave):
    parts = []
    for group in ("Soldier", "Hummer", "Tank"):
        k = wave[GROUP_KEYS[group]]
        if k:
            one, many = WORDS[group]
            parts.append(f"{k} {one if k == 1 else many}")
    force = ", ".join(parts[:-1]) + " and " + parts[-1] if len(parts) > 1 else parts[0]
    return f"Wave {w + 1}. {wave['brief']} Incoming: {force}. Destroy {wave['kills']} enemies."


# ---------------------------------------------------------------------------------------------
# Waves

def release_order(wave):
    """Units in release order: soldiers lead, vehicles are mixed in one after another."""
    queues = {g: [f"{g}{i + 1}" for i in range(wave[GROUP_KEYS[g]])] for g in ("Soldier", "Hummer", "Tank")}
    order = []
    while any(queues.values()):
        for g in ("Soldier", "Soldier", "Hummer", "Tank"):
            if queues[g]:
                order.append((g, queues[g].pop(0)))
    return order


def build_wave(m, w, wave, height):
    name = f"Wave{w + 1:02d}"
    road = float(m["roads"][wave["road"]])
    # Soldiers come across the fields beside the road, vehicles along the road itself.
    base = road + (25.0 if w % 2 == 0 else -25.0)
    paths, units, enemies, splines = [], [], {}, {}
    for group in ("Soldier", "Hummer", "Tank"):
        shape = ml.GROUPS[group]
        k = wave[GROUP_KEYS[group]]
        for i in range(k):
            if group == "Soldier":
                angle = base + (i - (k - 1) / 2.0) * shape["fan"]
            else:
                # Vehicles keep to the road: one lane each side of its centre line.
                lane = (i - (k - 1) / 2.0) * 4.5
                angle = road + math.degrees(lane / shape["r0"]) + (8.0 if group == "Tank" else -8.0) * (w % 3 == 2)
            pts = ml.path_points(angle, shape, 1 if i % 2 == 0 else -1)
            unit = f"{group}{i + 1}"
            paths.append({"name": unit, "components": [{"type": "Spline", "fields": {"points": pts, "closed": False}}]})
            yaw = (angle + 180.0) % 360.0
            enemies[unit] = ml.unit_entry(unit, shape["template"], pts[0], yaw, {"AIShooter.IsMoveOnSpline": True}, False)
            splines[unit] = {"ref": f"{name}/Paths/{unit}"}
    ordered = release_order(wave)
    for _, unit in ordered:
        units.append({"ref": f"{name}/Enemies/{unit}"})
    record = {
        "Wave": {"ref": name},
        "TargetPosition": {"ref": f"{name}/AimPoint"},
        "DronePosition": {"ref": f"{name}/DroneStart"},
        "Target": {"ref": "PlayerDrone"},
        "EnemyCount": wave["kills"],
        "Enemies": units,
        "Splines": [splines[u] for _, u in ordered],
    }
    children = [
        {"name": "DroneStart", "position": [0, height, 0], "rotation": [0, ml.rnd((road + 180.0) % 360.0), 0]},
        {"name": "AimPoint", "position": ml.polar(road, 60.0, height)},
        {"name": "Paths", "children": paths},
        {"name": "Enemies", "children": [enemies[u] for _, u in ordered]},
    ]
    return {"name": name, "active": False, "children": children}, record


# ---------------------------------------------------------------------------------------------
# Friendly units

def box(name, position, scale, color, rotation=None, mesh="Cube", extra=None, active=True):
    o = {"name": name, "position": [ml.rnd(v) for v in position], "scale": [ml.rnd(v) for v in scale],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": color}}]}
    if rotation is not None:
        o["rotation"] = [0, ml.rnd(rotation), 0]
    if extra:
        o["components"].extend(extra)
    if not active:
        o["active"] = False
    return o


def vehicle_body(color):
    return [
        box("Cab", [0, 1.4, 2.2], [2.4, 2.0, 1.8], color),
        box("Cargo", [0, 1.6, -1.0], [2.6, 2.6, 4.4], [0.85, 0.85, 0.8, 1]),
        box("Wheels", [0, 0.5, 0.4], [2.8, 1.0, 6.0], [0.1, 0.1, 0.1, 1]),
    ]


def build_friendlies(m):
    f = m["friendly"]
    convoy = f["convoy"]
    heading = float(m["roads"][convoy["road"]])
    children = []
    # The convoy drives in from the edge of the map to the depot near the centre, one truck
    # behind the other; the lead truck switches its beacon on as it sets off.
    for i in range(convoy["trucks"]):
        back = i * 10.0
        pts = [ml.polar(heading, r + back) for r in (175.0, 120.0, 70.0, convoy["depot"])]
        pts = [[p[0] + 6.0 * math.cos(math.radians(heading)), 0.0, p[2] - 6.0 * math.sin(math.radians(heading))]
               for p in pts]
        route = f"ConvoyRoute{i + 1}"
        children.append({"name": route, "components": [{"type": "Spline", "fields": {
            "points": [[ml.rnd(v) for v in p] for p in pts], "closed": False}}]})
        truck_children = vehicle_body(convoy["color"])
        fields = {"spline": {"ref": f"Friendlies/{route}"}, "speed": float(convoy["speed"]), "IsMoveOnStart": False}
        if i == 0:
            truck_children.append(box("Beacon", [0, 3.1, 2.2], [0.6, 0.6, 0.6], [1, 0.55, 0.1, 1], mesh="Sphere",
                                      active=False))
            fields["Endspline"] = [{"target": {"ref": "Friendlies/Truck1/Beacon"}, "call": "GameObject.SetActive",
                                    "arg": True}]
        children.append({"name": f"Truck{i + 1}", "position": pts[0], "rotation": [0, ml.rnd((heading + 180) % 360), 0],
                         "components": [{"type": "MoveFriendlyPlayer", "fields": fields}],
                         "children": truck_children})
    # The walkers' route: markers from the square to the shelter, hidden in play.
    route = f["walk"]
    markers = []
    for k, p in enumerate(route):
        markers.append({"name": f"Point{k + 1}", "position": [p[0], 0.0, p[1]], "scale": [0.6, 0.6, 0.6],
                        "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "color": [1, 1, 0, 1]}},
                                       {"type": "Waypoint"}]})
    children.append({"name": "Waypoints", "components": [{"type": "WaypointManager"}], "children": markers})
    for k in range(f["walkers"]):
        start = route[0]
        pos = [start[0] - 3.0 - 2.5 * k, 0.0, start[1] + 1.5 * (k % 2)]
        children.append({"name": f"Walker{k + 1}", "position": pos,
                         "components": [{"type": "WaypointRider", "fields": {"movementSpeed": 1.6 + 0.3 * k}}],
                         "children": [box("Body", [0, 0.9, 0], [0.6, 0.9, 0.6], f["walker_color"], mesh="Capsule")]})
    depot = ml.polar(heading, convoy["depot"] - 6.0)
    children.append({"name": "AmmoCrate", "position": [depot[0] + 8.0, 0.5, depot[2]],
                     "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/props/ammo_crate.glb", "color": [1, 1, 1, 1]}},
                                    {"type": "AmmoRefill"}]})
    return {"name": "Friendlies", "children": children}


def build_manager(n, m):
    height = float(m["drone_height"])
    roots, records = [], []
    for w, wave in enumerate(m["waves"]):
        root, record = build_wave(m, w, wave, height)
        roots.append(root)
        records.append(record)
    fields = {
        "PartExplosionTemplate": {"template": ml.PART_EXPLOSION_TEMPLATE},
        "DronePlayer": {"ref": "PlayerDrone"},
        "enemyWaves": records,
        "EnemySpwanTime": [float(w["interval"]) for w in m["waves"]],
    }
    return {
        "name": "FreeModeEnemyManager",
        "components": [{"type": "FreeModeEnemyManager", "fields": fields}],
        # Free mode keeps the drone's own maximum health: the map sets it as the level modes' default.
        "children": [{"template": ml.DRONE_TEMPLATE, "name": "PlayerDrone", "position": [0, height, 0],
                      "set": {"PlayerHealth.maxHealth": m["drone_health"]}}]
        + roots + [build_friendlies(m)],
    }


# ---------------------------------------------------------------------------------------------
# Maps

def ground_cell_clear(x, z, m, margin, near=26.0):
    """True when (x, z) is off every road, away from the enemies' approach corridors and at least
    `near` from the drone's hover point (tall props there would hide the battlefield)."""
    r = math.hypot(x, z)
    if r < near:
        return False
    a = math.degrees(math.atan2(x, z)) % 360.0
    for road in m["roads"]:
        d = abs((a - road + 180.0) % 360.0 - 180.0)
        if r * math.sin(math.radians(min(d, 90.0))) < margin and d < 90.0:
            return False
    for wave in m["waves"]:
        road = float(m["roads"][wave["road"]])
        for side in (25.0, -25.0):
            d = abs((a - (road + side) + 180.0) % 360.0 - 180.0)
            if d < 22.0 and r < 150.0:
                return False
    return True


def build_environment(m):
    rng = random.Random(m["seed"])
    style = m["style"]
    children = [{"name": "Ground", "position": [0, -1, 0], "scale": [420, 1, 420], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": m.get("terrain", "Cube"), "color": m["ground"]}},
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}]
    road_color = m["road_color"]
    for k, heading in enumerate(m["roads"]):
        mid = ml.polar(heading, 105.0, -0.45)
        children.append(box(f"Road{k + 1}", mid, [9.0, 0.1, 190.0], road_color, rotation=heading, mesh="models/props/road.glb"))
        for s in range(0, 9):
            stripe = ml.polar(heading, 20.0 + s * 20.0, -0.38)
            children.append(box(f"Road{k + 1}Stripe{s + 1}", stripe, [0.4, 0.05, 5.0], m["stripe_color"], rotation=heading))
    children.append(box("Square", [0, -0.44, 0], [40.0, 0.1, 40.0], road_color, mesh="Cylinder"))

    props = []
    houses = []  # (x, z, width, depth, yaw) of the town's houses, for their fences
    if style == "town":
        river = m["river"]
        children.append({"name": "River", "tag": "Water", "position": [0, -0.4, river["z"]], "scale": [420, 0.1, river["width"]],
                         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "color": [0.15, 0.35, 0.6, 1]}}]})
        # The bridge carries the road that crosses the river, along that road.
        heading = float(m["roads"][river["bridge_road"]])
        along = (river["width"] + 6.0) / max(abs(math.cos(math.radians(heading))), 0.2)
        x = river["z"] * math.tan(math.radians(heading))
        children.append(box("Bridge", [x, -0.2, river["z"]], [12.0, 0.6, along], [0.45, 0.4, 0.35, 1], rotation=heading))
        children.append(box("ChurchTower", [-38.0, 11.0, 44.0], [6.0, 24.0, 6.0], [0.8, 0.78, 0.7, 1]))
        children.append(box("ChurchSpire", [-38.0, 26.0, 44.0], [4.0, 8.0, 4.0], [0.35, 0.2, 0.18, 1], mesh="Sphere"))
        placed = 0
        while placed < m["buildings"]:
            x, z = rng.uniform(-170, 170), rng.uniform(-170, 170)
            if abs(z - river["z"]) < river["width"] / 2 + 6 or not ground_cell_clear(x, z, m, 12.0):
                continue
            w, d, h = rng.uniform(6, 11), rng.uniform(6, 11), rng.uniform(4, 9)
            yaw = rng.choice([0, 90]) + rng.uniform(-6, 6)
            wall = rng.choice(m["wall_colors"])
            props.append(box(f"House{placed + 1}", [x, h / 2 - 0.5, z], [w, h, d], wall, rotation=yaw, mesh="models/props/house.glb"))
            houses.append((x, z, w, d, yaw))
            props.append(box(f"House{placed + 1}Roof", [x, h - 0.2, z], [w * 0.9, 1.6, d * 1.05], rng.choice(m["roof_colors"]),
                             rotation=yaw, mesh="models/props/roof.glb"))
            placed += 1
        for t in range(m["trees"]):
            while True:
                x, z = rng.uniform(-190, 190), rng.uniform(-190, 190)
                if abs(z - river["z"]) > river["width"] / 2 + 3 and ground_cell_clear(x, z, m, 7.0):
                    break
            s = rng.uniform(0.8, 1.4)
            props.append(box(f"Tree{t + 1}Trunk", [x, 1.5 * s - 0.5, z], [0.6 * s, 3.0 * s, 0.6 * s], [0.35, 0.24, 0.14, 1],
                             mesh="models/props/tree_trunk.glb"))
            props.append(box(f"Tree{t + 1}Crown", [x, 4.2 * s - 0.5, z], [3.6 * s, 3.6 * s, 3.6 * s],
                             rng.choice([[0.16, 0.42, 0.16, 1], [0.22, 0.5, 0.2, 1], [0.12, 0.35, 0.14, 1]]), mesh="models/props/tree_crown.glb"))
    else:
        placed = 0
        while placed < m["buildings"]:
            x, z = rng.uniform(-160, 160), rng.uniform(-160, 160)
            if not ground_cell_clear(x, z, m, 14.0, near=45.0):
                continue
            r, h = rng.uniform(5, 9), rng.uniform(6, 12)
            props.append(box(f"StorageTank{placed + 1}", [x, h / 2 - 0.5, z], [2 * r, h, 2 * r], rng.choice(m["tank_colors"]),
                             mesh="models/props/storage_tank.glb"))
            props.append(box(f"StorageTank{placed + 1}Top", [x, h - 0.3, z], [2 * r * 0.95, 1.2, 2 * r * 0.95],
                             [0.55, 0.55, 0.58, 1], mesh="models/props/storage_dome.glb"))
            placed += 1
        for c in range(m["chimneys"]):
            while True:
                x, z = rng.uniform(-120, 120), rng.uniform(-120, 120)
                if ground_cell_clear(x, z, m, 10.0, near=60.0):
                    break
            h = rng.uniform(22, 34)
            props.append(box(f"Chimney{c + 1}", [x, h / 2 - 0.5, z], [2.2, h, 2.2], [0.7, 0.25, 0.2, 1], mesh="models/props/chimney.glb"))
            props.append(box(f"Chimney{c + 1}Band", [x, h * 0.8, z], [2.4, 1.5, 2.4], [0.92, 0.92, 0.9, 1], mesh="Cylinder"))
        for p in range(m["pipes"]):
            while True:
                x, z = rng.uniform(-150, 150), rng.uniform(-150, 150)
                if ground_cell_clear(x, z, m, 16.0, near=55.0):
                    break
            props.append(box(f"PipeRack{p + 1}", [x, 2.5, z], [1.2, 1.2, rng.uniform(25, 45)], [0.6, 0.6, 0.62, 1],
                             rotation=rng.uniform(0, 180)))
        for d in range(m["dunes"]):
            while True:
                x, z = rng.uniform(-200, 200), rng.uniform(-200, 200)
                if math.hypot(x, z) > 150 and ground_cell_clear(x, z, m, 12.0):
                    break
            s = rng.uniform(18, 34)
            props.append(box(f"Dune{d + 1}", [x, -1.0, z], [s, s * 0.3, s * 0.7], [0.84, 0.68, 0.44, 1], mesh="Sphere",
                             rotation=rng.uniform(0, 180)))
    props.extend(decorations(m, houses))
    children.append({"name": "Props", "children": props})
    return {"name": "Environment", "children": children}


def decorations(m, houses):
    """Scenery without colliders: a garden fence beside some houses and rocks in the open. Its
    own random sequence, so that the map's other props stay where they were."""
    rng = random.Random(m["seed"] * 7919 + 1)
    out = []
    for i, (x, z, w, d, yaw) in enumerate(houses[: m.get("fences", 14)]):
        side = rng.choice([-1, 1])
        a = math.radians(yaw)
        off = side * (w / 2 + 2.5)
        out.append(box(f"Fence{i + 1}", [x + off * math.cos(a), 0.1, z - off * math.sin(a)], [0.15, 1.2, d + 3.0],
                       [0.5, 0.36, 0.22, 1], rotation=yaw, mesh="models/props/fence.glb"))
    rock_color = [0.55, 0.54, 0.5, 1] if m["style"] == "town" else [0.66, 0.55, 0.4, 1]
    placed = 0
    while placed < m.get("rocks", 12 if m["style"] == "town" else 30):
        x, z = rng.uniform(-190, 190), rng.uniform(-190, 190)
        if not ground_cell_clear(x, z, m, 8.0):
            continue
        s = rng.uniform(1.2, 3.5)
        out.append(box(f"Rock{placed + 1}", [x, -0.5 + 0.2 * s, z], [s, s * rng.uniform(0.5, 0.8), s * rng.uniform(0.7, 1.0)],
                       rock_color, rotation=rng.uniform(0, 360), mesh="models/props/rock.glb"))
        placed += 1
    return out


# ---------------------------------------------------------------------------------------------
# Interface and play parts, derived from the level-mode parts

def rename_refs(v):
    if isinstance(v, dict):
        out = {}
        for k, x in v.items():
            if k == "ref" and isinstance(x, str):
                if x == "GameManager":
                    x = "FreeModeManager"
                elif x.startswith("Levels_Manager/"):
                    x = "FreeModeEnemyManager/" + x[len("Levels_Manager/"):]
                out[k] = x
            elif k == "call" and isinstance(x, str) and x.startswith("GameManager."):
                out[k] = "FreeModeManager." + x.split(".", 1)[1]
            else:
                out[k] = rename_refs(x)
        return out
    if isinstance(v, list):
        return [rename_refs(x) for x in v]
    return v


def strip_calls(obj):
    """Drops button actions on controller operations free mode does not have."""
    for c in obj.get("components", []):
        f = c.get("fields", {})
        if "onClick" in f:
            f["onClick"] = [a for a in f["onClick"] if not a.get("call", "").startswith("FreeModeManager.")
                            or a["call"].split(".", 1)[1] in FM_OPS]
    for ch in obj.get("children", []):
        strip_calls(ch)


def child(obj, name):
    for ch in obj.get("children", []):
        if ch.get("name") == name:
            return ch
    fail(f"level-mode part has no {obj.get('name')}/{name}")


def title(obj, text):
    for c in child(obj, "Title")["components"]:
        if c["type"] == "Text":
            c["fields"]["text"] = text


def rect(anchor_min, anchor_max, offset_min, offset_max):
    return {"type": "RectTransform", "fields": {"anchorMin": anchor_min, "anchorMax": anchor_max,
                                                "offsetMin": offset_min, "offsetMax": offset_max}}


def button(name, r, color, call, text):
    return {"name": name, "components": [r, {"type": "Image", "fields": {"color": color}},
                                         {"type": "Button", "fields": {"onClick": [
                                             {"target": {"ref": "FreeModeManager"}, "call": call}]}}],
            "children": [{"name": "Label", "components": [rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                                          {"type": "Text", "fields": {"text": text, "fontSize": 24}}]}]}


def adapt_controller(obj):
    obj["name"] = "FreeModeManager"
    for c in obj["components"]:
        if c["type"] == "GameManager":
            c["type"] = "FreeModeManager"
            fields = {}
            for k, v in c.get("fields", {}).items():
                k = RENAMED_FIELDS.get(k, k)
                if k in FM_FIELDS and k != "VocalClips":
                    fields[k] = v
            fields["FadeScreen"] = {"ref": "Canvas/FadeScreen"}
            c["fields"] = fields


def adapt_canvas(canvas):
    canvas["children"] = [ch for ch in canvas["children"] if ch.get("name") not in DROPPED_PANELS]
    hud = child(canvas, "HUD")
    for name in ("TimeBar", "TimeText"):
        child(hud, name)["active"] = False  # free mode has no countdown
    # The health offer: a refill for coins beside the one for an advertisement.
    offer = child(hud, "HealthRefillAdButton")
    offer["components"] = [c for c in offer["components"] if c["type"] == "RectTransform"]
    offer["components"][0] = rect([0, 0.5], [0, 0.5], [20, -90], [300, 90])
    offer["children"] = [
        button("AdButton", rect([0, 0.5], [1, 1], [0, 5], [0, 0]), [0.2, 0.3, 0.45, 0.95],
               "FreeModeManager.WatchAdForHealth", "Refill health (ad)"),
        button("CoinButton", rect([0, 0], [1, 0.5], [0, 0], [0, -5]), [0.45, 0.35, 0.1, 0.95],
               "FreeModeManager.HealthRefillWithCoinBtn", "Refill health (200 coins)"),
    ]
    completed = child(canvas, "CompletedPanel")
    title(completed, "Wave complete")
    completed["children"] = [ch for ch in completed["children"] if ch.get("name") not in DROPPED_COMPLETED]
    title(child(canvas, "FailedPanel"), "Wave failed")
    fade = {"name": "FadeScreen", "active": False, "components": [
        rect([0, 0], [1, 1], [0, 0], [0, 0]), {"type": "Image", "fields": {"color": [0, 0, 0, 0.75], "raycastTarget": False}}],
        "children": [{"name": "Label", "components": [rect([0.5, 0.5], [0.5, 0.5], [-300, -40], [300, 40]),
                                                      {"type": "Text", "fields": {"text": "Next wave", "fontSize": 40}}]}]}
    loading = next(i for i, ch in enumerate(canvas["children"]) if ch.get("name") == "LoadingPanel")
    canvas["children"].insert(loading, fade)


def adapt_set(ext):
    out = {}
    for k, v in ext.get("set", {}).items():
        t, f = k.split(".", 1)
        if t == "GameManager":
            f = RENAMED_FIELDS.get(f, f)
            if f not in FM_FIELDS:
                continue
            k = "FreeModeManager." + f
        out[k] = v
    return out


def build_play_part():
    objects, extend = [], []
    for name in SOURCE_PARTS:
        part = json.loads((PARTS_DIR / name).read_text())
        for obj in part.get("objects", []):
            if obj.get("name") in DROPPED_TOP:
                continue
            obj = rename_refs(copy.deepcopy(obj))
            if obj.get("name") == "GameManager":
                adapt_controller(obj)
            if obj.get("name") == "Canvas":
                adapt_canvas(obj)
            objects.append(obj)
        for ext in part.get("extend", []):
            ext = rename_refs(copy.deepcopy(ext))
            path = ext.get("path", "")
            if path.split("/")[0] in DROPPED_TOP:
                continue
            if path == "GameManager":
                ext["path"] = "FreeModeManager"
            if "set" in ext:
                ext["set"] = adapt_set(ext)
                if not ext["set"]:
                    del ext["set"]
            if len(ext) > 1:
                extend.append(ext)
    for obj in objects:
        strip_calls(obj)
    # Free mode has no tutorial: the fire button is there from the first wave.
    for ext in extend:
        for ch in ext.get("children", []):
            if ch.get("name") == "WeaponPanel":
                child(ch, "FireButton")["active"] = True
    return {
        "_doc": "Generated by tools/make_freemode.py from the level-mode parts " + ", ".join(SOURCE_PARTS)
        + ": the free-mode controller (FreeModeManager) and its interface, the drone showcase, sound and weapons of both free-mode maps. Edit the level-mode parts or the generator, not this file.",
        "scenes": SCENES,
        "objects": objects,
        "extend": extend,
    }


def build_map_part(n, m, texts):
    scene = SCENES[n]
    clips = [{"clip": f"audio/vo/freemode{n + 1}/wave{w + 1:02d}.wav"} for w in range(len(m["waves"]))]
    return {
        "_doc": f"Generated by tools/make_freemode.py from content/levels/freemode_table.json: the map \"{m['name']}\" of {scene} (Environment), its wave manager (content/levels/freemode{n + 1}.json) and the objectives and voice-over clips of its {len(m['waves'])} waves.",
        "scenes": [scene],
        "objects": [
            build_environment(m),
            {"template": f"levels/freemode{n + 1}.json", "name": "FreeModeEnemyManager", "set": {
                "FreeModeEnemyManager.KilledEnemyText": {"ref": "Canvas/HUD/KilledEnemyText"},
                "PlayerDrone/CameraRig/DroneCamera/AimCanvas/TouchPanel:DroneCameraController.UICameraRender": {"ref": "UICamera"},
            }},
        ],
        "extend": [{"path": "FreeModeManager", "set": {"FreeModeManager.message": texts,
                                                        "FreeModeManager.VocalClips": clips}}],
    }


def main():
    check = "--check" in sys.argv[1:]
    table = json.loads(TABLE.read_text())
    validate(table)
    outputs, objectives = {}, {}
    for n, m in enumerate(table["maps"]):
        texts = [objective(n, w, wave) for w, wave in enumerate(m["waves"])]
        objectives[f"freemode{n + 1}"] = texts
        outputs[LEVELS_DIR / f"freemode{n + 1}.json"] = ml.dump(build_manager(n, m))
        outputs[PARTS_DIR / f"61_freemode_map{n + 1}.json"] = ml.dump(build_map_part(n, m, texts))
    outputs[LEVELS_DIR / "freemode_objectives.json"] = ml.dump(objectives)
    outputs[PARTS_DIR / "60_freemode_play.json"] = ml.dump(build_play_part())
    stale = []
    for path, text in outputs.items():
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.write_text(text)
    if stale:
        print("make_freemode: out of date (run tools/make_freemode.py, then tools/make_scenes.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    if not check:
        print(f"make_freemode: wrote {len(outputs)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
