#!/usr/bin/env python3
"""Checks the folder layering of src/ against the plan in tools/layers.json.

Every pair in the plan's "never" list (a part that must not include another) is an error when
any file of the first part includes a header of the second. Exit status 0 when none is found.

Usage: python3 tools/check_layers.py --root REPO --plan tools/layers.json
"""
import argparse
import json
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=".")
    ap.add_argument("--plan", required=True)
    args = ap.parse_args()
    root = pathlib.Path(args.root)
    plan = json.loads(pathlib.Path(args.plan).read_text(encoding="utf-8"))
    folder_of = {}
    for name, part in plan["parts"].items():
        for path in part["is"]:
            folder_of[name] = path.strip("/").split("/")[-1]
    problems = []
    for first, second, why in plan.get("never", []):
        if first not in folder_of or second not in folder_of:
            continue
        src, dst = folder_of[first], folder_of[second]
        for f in sorted((root / "src" / src).rglob("*")):
            if f.suffix not in (".h", ".cpp"):
                continue
            for target in INCLUDE.findall(f.read_text(encoding="utf-8")):
                if target == dst:
                    problems.append(f"{f.relative_to(root)}: includes {dst}/ ({first} never uses {second}: {why})")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
