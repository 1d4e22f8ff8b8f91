#!/usr/bin/env python3
"""Writes the per-level ammunition of the default remote values.

Fills "Carrier_Modes_Ammo_Control" (the three level modes, 15 levels each) and
"Free_Modes_Ammo_Control" (the two free-mode maps) of content/remote_config.json with
compact JSON texts, leaving every other key as it is.

Difficulty runs over the whole cycle of level modes (mode 0 level 1 to mode 2 level 15):
bullets rise from 150 to 400 in steps of 10, bombs and rockets from 3 to 10.

Usage: tools/make_ammo_config.py [path/to/remote_config.json]
"""
import json
import pathlib
import sys

MODES = 3
LEVELS_PER_MODE = 15
FREE_MAPS = [
    {"bullets": 300, "bombs": 6, "rockets": 6},
    {"bullets": 350, "bombs": 8, "rockets": 8},
]


def level_record(mode: int, level: int) -> dict:
    t = (mode * LEVELS_PER_MODE + level) / (MODES * LEVELS_PER_MODE - 1)
    return {
        "bullets": 150 + 10 * round(25 * t),
        "bombs": 3 + round(7 * t),
        "rockets": 3 + round(7 * t),
    }


def level_modes() -> dict:
    return {
        "modes": [
            {"modeId": m, "levels": [level_record(m, l) for l in range(LEVELS_PER_MODE)]}
            for m in range(MODES)
        ]
    }


def free_modes() -> list:
    return [{"modeId": k, "levels": [dict(rec)]} for k, rec in enumerate(FREE_MAPS)]


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    path = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "content" / "remote_config.json"
    values = json.loads(path.read_text(encoding="utf-8"))
    compact = {"separators": (",", ":")}
    values["Carrier_Modes_Ammo_Control"] = json.dumps(level_modes(), **compact)
    values["Free_Modes_Ammo_Control"] = json.dumps(free_modes(), **compact)
    path.write_text(json.dumps(values, indent=2) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
