#!/usr/bin/env python3
"""Checks content/sprites/ against content/data/*.json.

Every sprite name the data and the screens refer to (any field whose name contains "sprite", as
a string or a list of strings, in content/data/*.json and content/screens/*.json, and the keys of "sprite" tracks in content/animators/*.json) must exist as
content/sprites/<name>.svg, and every .svg there must be something
SDL_image's SVG reader draws correctly: well-formed XML with a viewBox, none of the features it
ignores or misreads (CSS, rgba()/hsl() colours, <use>, clip paths, masks, <text>, filters), and
gradient coordinates only as percentages.

Usage: python3 tools/check_sprites.py [--root REPO] [--require NAME[,NAME...]] [--quiet]
Exit status 0 when everything is in order, 1 when anything is missing or forbidden.
"""
import argparse
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "{http://www.w3.org/2000/svg}"
FORBIDDEN_ELEMENTS = {"style", "use", "clipPath", "mask", "text", "filter", "image", "foreignObject", "symbol", "pattern"}
FORBIDDEN_ATTRIBUTES = {"style", "class", "clip-path", "mask", "filter"}
FORBIDDEN_COLOUR = re.compile(r"\b(rgba|hsla?)\s*\(", re.IGNORECASE)
GRADIENT_COORDS = {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}
SIZE_WARNING = 6 * 1024


def referenced_sprites(data_dir):
    """name -> sorted list of 'file:field' places that refer to it"""
    refs = {}

    def walk(node, source):
        if isinstance(node, dict):
            for key, value in node.items():
                if "sprite" in key.lower():
                    values = value if isinstance(value, list) else [value]
                    for v in values:
                        if isinstance(v, str) and v:
                            refs.setdefault(v, set()).add(f"{source}:{key}")
                walk(value, source)
        elif isinstance(node, list):
            for item in node:
                walk(item, source)

    for path in sorted(data_dir.glob("*.json")):
        with open(path, encoding="utf-8") as fh:
            walk(json.load(fh), path.name)
    return {name: sorted(places) for name, places in refs.items()}


def animator_sprites(animator_dir, refs):
    """adds the names keyed by animator tracks that swap the picture"""
    def walk(node, source):
        if isinstance(node, dict):
            if node.get("property") == "sprite" and isinstance(node.get("keys"), list):
                for key in node["keys"]:
                    if isinstance(key, list) and len(key) == 2 and isinstance(key[1], str):
                        refs.setdefault(key[1], []).append(f"{source}:{node.get('path', 'track')}")
            for value in node.values():
                walk(value, source)
        elif isinstance(node, list):
            for item in node:
                walk(item, source)

    if animator_dir.is_dir():
        for path in sorted(animator_dir.glob("*.json")):
            with open(path, encoding="utf-8") as fh:
                walk(json.load(fh), path.name)


def local(tag):
    return tag[len(SVG_NS):] if tag.startswith(SVG_NS) else tag


def svg_problems(path):
    text = path.read_text(encoding="utf-8")
    try:
        root = ET.fromstring(text)
    except ET.ParseError as err:
        return [f"not well-formed XML ({err})"]
    problems = []
    if local(root.tag) != "svg":
        problems.append("root element is not <svg>")
    elif not root.get("viewBox"):
        problems.append("<svg> has no viewBox")
    for el in root.iter():
        tag = local(el.tag)
        if tag in FORBIDDEN_ELEMENTS:
            problems.append(f"uses <{tag}>")
        for attr, value in el.attrib.items():
            name = attr.split("}")[-1]
            if name in FORBIDDEN_ATTRIBUTES:
                problems.append(f"<{tag}> uses the {name} attribute")
            if name == "href":
                problems.append(f"<{tag}> uses href")
            if FORBIDDEN_COLOUR.search(value):
                problems.append(f"<{tag}> {name}=\"{value}\" is not a #rrggbb colour")
            if tag in ("linearGradient", "radialGradient") and name in GRADIENT_COORDS and not value.strip().endswith("%"):
                problems.append(f"<{tag}> {name}=\"{value}\" must be a percentage")
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                        help="repository root (default: the folder above tools/)")
    parser.add_argument("--require", default="", help="comma-separated sprite names that must exist besides the data's")
    parser.add_argument("--quiet", action="store_true", help="print only problems and the summary")
    args = parser.parse_args(argv)

    data_dir = args.root / "content" / "data"
    sprite_dir = args.root / "content" / "sprites"
    if not data_dir.is_dir() or not sprite_dir.is_dir():
        print(f"check_sprites: no content/data or content/sprites under {args.root}")
        return 1

    refs = referenced_sprites(data_dir)
    screens_dir = args.root / "content" / "screens"
    if screens_dir.is_dir():
        for name, places in referenced_sprites(screens_dir).items():
            refs[name] = sorted(set(refs.get(name, [])) | set(places))
    animator_sprites(args.root / "content" / "animators", refs)
    for name in filter(None, (n.strip() for n in args.require.split(","))):
        refs.setdefault(name, ["--require"])
    failures = []
    for name, places in sorted(refs.items()):
        if "/" in name or name.endswith(".svg"):
            failures.append(f"{name}: a sprite name must be a bare file stem ({', '.join(places)})")
        elif not (sprite_dir / f"{name}.svg").is_file():
            failures.append(f"{name}.svg is missing ({', '.join(places)})")

    files = sorted(sprite_dir.glob("*.svg"))
    for path in files:
        for problem in svg_problems(path):
            failures.append(f"{path.name}: {problem}")
        if path.stat().st_size > SIZE_WARNING and not args.quiet:
            print(f"warning: {path.name} is {path.stat().st_size} bytes (keep sprites small)")

    if not args.quiet:
        unused = sorted(p.stem for p in files if p.stem not in refs)
        print(f"{len(refs)} sprite names referenced by content/data and content/animators, {len(files)} .svg files")
        if unused:
            print(f"not referenced by the data (drawn by name in code): {' '.join(unused)}")
    for line in failures:
        print("FAIL " + line)
    print(f"check_sprites: {'FAILED, ' + str(len(failures)) + ' problem(s)' if failures else 'ok'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
