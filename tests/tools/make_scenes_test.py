#!/usr/bin/env python3
"""The scene assembler's part keys: extend's prepend and active, and the style rules."""
import contextlib
import io
import json
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import make_scenes  # noqa: E402


def obj(name, components=(), children=()):
    return {"name": name, "components": [dict(c) for c in components], "children": list(children)}


def image(**fields):
    return {"type": "Image", "fields": fields}


BUTTON = {"type": "Button"}


def fields(o, type_name):
    return next(c for c in o["components"] if c["type"] == type_name).get("fields", {})


class StyleRules(unittest.TestCase):
    def test_set_only_where_every_component_is_there_and_the_fields_are_unset(self):
        rule = {"when": ["Image", "Button"], "unset": ["Image.sprite"], "set": {"Image.sprite": "skin.png"}}
        cases = [  # object, sprite afterwards
            (obj("Plain", [image(), BUTTON]), "skin.png"),
            (obj("Empty", [image(sprite=""), BUTTON]), "skin.png"),
            (obj("Own", [image(sprite="own.png"), BUTTON]), "own.png"),
            (obj("NoButton", [image()]), None),
        ]
        root = obj("Root", children=[o for o, _ in cases])
        make_scenes.apply_style([root], rule, "test")
        for o, want in cases:
            self.assertEqual(fields(o, "Image").get("sprite"), want, o["name"])

    def test_snap_moves_numbers_to_the_nearest_step_and_a_tie_to_the_smaller(self):
        rule = {"when": ["Text"], "snap": {"Text.fontSize": [14, 18, 22, 28]}}
        for size, want in [(20, 18), (26, 28), (15, 14), (100, 28), (True, True)]:
            o = obj("T", [{"type": "Text", "fields": {"fontSize": size}}])
            make_scenes.apply_style([o], rule, "test")
            self.assertEqual(fields(o, "Text")["fontSize"], want, size)

    def test_map_replaces_only_an_exact_value(self):
        rule = {"when": ["Image"], "map": {"Image.color": [[[0.2, 0.3, 0.45, 0.95], [0.22, 0.45, 0.8, 1]]]}}
        blue, other = obj("Blue", [image(color=[0.2, 0.3, 0.45, 0.95])]), obj("Other", [image(color=[0.2, 0.3, 0.45, 1])])
        make_scenes.apply_style([blue, other], rule, "test")
        self.assertEqual(fields(blue, "Image")["color"], [0.22, 0.45, 0.8, 1])
        self.assertEqual(fields(other, "Image")["color"], [0.2, 0.3, 0.45, 1])

    def test_a_key_that_is_not_type_dot_field_is_a_clear_error(self):
        with contextlib.redirect_stderr(io.StringIO()) as err, self.assertRaises(SystemExit):
            make_scenes.apply_style([], {"set": {"sprite": "x"}}, "70_skin.json: style[0]")
        self.assertIn("70_skin.json: style[0]: key 'sprite' is not Type.Field", err.getvalue())


class Extend(unittest.TestCase):
    def test_prepend_puts_children_first_and_active_sets_the_flag(self):
        with tempfile.TemporaryDirectory() as d:
            parts = pathlib.Path(d)
            (parts / "10_a.json").write_text(json.dumps({"scenes": ["Splash"], "objects": [
                obj("Canvas", children=[obj("Panel", children=[obj("Title")])])]}))
            (parts / "20_b.json").write_text(json.dumps({"scenes": ["Splash"], "extend": [
                {"path": "Canvas/Panel", "prepend": [obj("Frame")], "children": [obj("Button")]},
                {"path": "Canvas/Panel/Title", "active": False}]}))
            old, make_scenes.PARTS = make_scenes.PARTS, parts
            try:
                scene = make_scenes.build()["Splash"]
            finally:
                make_scenes.PARTS = old
        panel = scene["objects"][0]["children"][0]
        self.assertEqual([c["name"] for c in panel["children"]], ["Frame", "Title", "Button"])
        self.assertIs(panel["children"][1]["active"], False)


if __name__ == "__main__":
    unittest.main()
