#!/usr/bin/env python3
"""Checks that every #include "..." between folders follows the allowed directions.

Each source file belongs to a folder (a subsystem of engine/, vm/memory, vm, platform/base,
platform, player, tools/asm, tools, tests, bench, demo); an include from one folder into another
must be listed in ALLOWED
below. Prints file:line for every other include and exits 1. Also fails when a folder is missing
from the table or when the table itself lets two folders include each other.

Usage: check_layers.py [SOURCE_ROOT]   (default: the repository this file sits in)
"""
import os
import re
import sys

ENGINE_SUBSYSTEMS_BELOW_DRIVER = [
    "engine/render", "engine/files", "engine/input", "engine/image",
    "engine/sprite", "engine/text", "engine/camera", "engine/editbox", "engine/controls", "engine/overlay", "engine/audio", "engine/physics",
    "engine/http",
    "engine/3d/collision",
    "engine/net",
    "engine/particles",
    "engine/3d",
]

# Folder -> the folders its files may include (besides itself). Lower layers first.
ALLOWED = {
    # The media-free part of the platform (files, temporary files, system tables).
    "platform/base": [],
    "platform": [],
    "vm/memory": [],
    "engine/core": ["platform", "vm/memory"],
    "engine/files": ["engine/core", "platform", "vm/memory"],
    "engine/input": ["engine/core", "platform"],
    "engine/render": ["engine/core", "engine/files", "platform"],
    "engine/image": ["engine/core", "engine/render", "engine/files", "platform", "vm/memory"],
    "engine/sprite": ["engine/core", "engine/render", "engine/image"],
    "engine/physics": ["engine/core", "engine/render", "engine/image", "engine/sprite"],
    "engine/text": ["engine/core", "engine/render", "engine/image", "engine/sprite"],
    # Overlays drawn over everything (the text-input line) read the input state and draw texts.
    "engine/overlay": ["engine/core", "engine/render", "engine/image", "engine/sprite", "engine/text",
                       "engine/input"],
    # The camera view draws its button labels as texts.
    "engine/camera": ["engine/core", "engine/render", "engine/image", "engine/text", "platform"],
    # Edit boxes: sprites and a text, driven by the keyboard state.
    "engine/editbox": ["engine/core", "engine/input", "engine/render", "engine/image", "engine/sprite", "engine/text"],
    # Controllers, virtual joysticks and buttons: drawn as sprites with text labels, held by the
    # input state's pointers and touches.
    "engine/controls": ["engine/core", "engine/input", "engine/render", "engine/image", "engine/sprite",
                        "engine/text", "platform"],
    # Sound effects, music and video; the video is drawn as a texture.
    "engine/audio": ["engine/core", "engine/files", "engine/render", "platform"],
    # HTTP connections: requests on the platform's client, downloads into the write area.
    "engine/http": ["engine/core", "engine/files", "platform", "vm/memory"],
    # Sockets, packets, broadcasts, file transfer and multiplayer sessions; received files go
    # through the file layer's path rules.
    "engine/net": ["engine/core", "engine/files", "platform", "vm/memory"],
    # Particle emitters: drawn with sprites by the sprite manager, textured with images.
    "engine/particles": ["engine/core", "engine/render", "engine/image", "engine/sprite"],
    # 3D objects, meshes, cameras and lights: drawn through the renderer with image textures,
    # mesh files read under the file rules.
    "engine/3d": ["engine/core", "engine/files", "engine/render", "engine/image", "engine/3d/collision", "platform"],
    # The driver starts, resets, releases and draws every subsystem.
    "engine/driver": ["engine/core", "platform", "vm/memory"] + ENGINE_SUBSYSTEMS_BELOW_DRIVER,
    "engine/commands": ["engine/core", "engine/driver", "platform", "vm", "vm/memory"]
                       + ENGINE_SUBSYSTEMS_BELOW_DRIVER,
    # The machine: its own command interface, machine memory and the platform's whole-file reader.
    "vm": ["vm/memory", "platform/base"],
    "player": ["engine/core", "engine/driver", "engine/commands", "platform", "vm", "vm/memory"]
              + ENGINE_SUBSYSTEMS_BELOW_DRIVER,
    # The assembler library: it knows the commands from a table written at build time.
    "tools/asm": ["vm", "vm/memory"],
    # The programs around it: the headless runner, the coverage report and the writer of the
    # command table call the engine's commands.
    "tools": ["tools/asm", "vm", "vm/memory", "engine/core", "engine/commands"],
    # The input benchmark feeds events through the player's window handling.
    "bench": ["tools/asm", "vm", "vm/memory", "engine/core", "engine/driver", "engine/commands", "platform",
              "player"] + ENGINE_SUBSYSTEMS_BELOW_DRIVER,
    "demo": [],
    # Collision trees and casts: plain geometry below every other subsystem.
    "engine/3d/collision": [],
}
# Whatever may use the platform may use its base part too.
for folder, targets in ALLOWED.items():
    if "platform" in targets or folder == "platform":
        targets.append("platform/base")
ALLOWED["tests"] = [folder for folder in ALLOWED if folder != "tests"] + ["player"]

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp", ".cc")
SKIPPED_TOP = {"build", ".git", "cmake", "scripts", ".ci"}
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The folder a repository-relative path belongs to, or None outside the checked tree."""
    parts = path.split("/")
    top = parts[0]
    if top == "engine" and len(parts) > 3 and parts[1] == "3d" and parts[2] == "collision":
        return "engine/3d/collision"
    if top == "engine" and len(parts) > 2:
        return "engine/" + parts[1]
    if top == "vm" and len(parts) > 2 and parts[1] == "memory":
        return "vm/memory"
    if top == "platform" and len(parts) > 2 and parts[1] == "base":
        return "platform/base"
    if top == "tools" and len(parts) > 2 and parts[1] == "asm":
        return "tools/asm"
    if len(parts) > 1:
        return top
    return None


def source_files(root):
    for top in sorted(os.listdir(root)):
        if top in SKIPPED_TOP or top.startswith("build") or not os.path.isdir(os.path.join(root, top)):
            continue
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root)


def resolve(root, source, included):
    """The repository-relative path an include names (project root first, then beside the file)."""
    if os.path.exists(os.path.join(root, included)):
        return included
    return os.path.normpath(os.path.join(os.path.dirname(source), included))


def table_problems():
    problems = []
    for folder, targets in ALLOWED.items():
        for target in targets:
            if target not in ALLOWED:
                problems.append(f"table: {folder} -> {target}: {target} has no row")
            elif folder in ALLOWED[target] and folder < target:
                problems.append(f"table: {folder} and {target} may include each other")
    return problems


def include_problems(root):
    problems = []
    for source in source_files(root):
        here = folder_of(source)
        if here is None:
            continue
        if here not in ALLOWED:
            problems.append(f"{source}:1: folder {here} has no row in the table of {__file__}")
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = folder_of(resolve(root, source, match.group(1)))
                if target is None or target == here or target in ALLOWED[here]:
                    continue
                problems.append(f"{source}:{number}: {here} must not include {target} ({match.group(1)})")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = table_problems() + include_problems(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
