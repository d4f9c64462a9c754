#!/usr/bin/env python3
"""The walls between the parts of the project, checked on a build's compile
commands: every unit is preprocessed as the build compiles it, and each
include that one file makes of another is checked against the table below.
A unit's include folders are checked too: no target may hand out the
project's root, the tool's root or the library's private root.

    check_walls.py SOURCE_DIR BUILD_DIR

Prints each crossing as "file: includes header (part -> part)" and exits 1
when there is any.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# Where a file belongs: the first prefix (relative to the project) that its
# path starts with. Headers outside the project belong to the package whose
# folder their path holds, else to the system.
PARTS = [
    ("tintpal/include/", "library"),
    ("tintpal/internal/", "library-internal"),
    ("tintpal/", "library-private"),
    ("platform/", "platform"),
    ("testsupport/", "testsupport"),
    ("tools/tintpal/app/", "app"),
    ("tools/tintpal/common/", "common"),
    ("tools/tintpal/colour/", "colour"),
    ("tools/tintpal/correct/", "correct"),
    ("tools/tintpal/interchange/", "interchange"),
    ("tools/tintpal/measure/", "measure"),
    ("tools/tintpal/files/", "files"),
    ("tools/tintpal/records/", "records"),
    ("tools/tintpal/render/", "render"),
    ("tools/tintpal/serve/", "serve"),
    ("tools/tintpal/tests/", "tool-tests"),
]
PACKAGES = [
    ("/CLI/", "CLI11"),
    ("/nlohmann/", "json"),
    ("/httplib.h", "cpp-httplib"),
    ("/lcms2", "Little CMS"),
    ("/libxml/", "libxml2"),
    ("/cairo/", "cairo"),
]

# What each part of the tool may include, beside its own files, the system's
# headers and the files that the build generates. Only app/ parses the
# command line; only the library's internal tier lies beneath its class.
BASE = {"library", "platform"}
MAY_INCLUDE = {
    "library": {"platform"},
    "library-internal": BASE,
    "common": BASE,
    "colour": BASE | {"common", "Little CMS"},
    "interchange": BASE | {"common", "colour", "Little CMS", "libxml2"},
    "measure": BASE | {"common", "colour", "interchange", "Little CMS", "json"},
    "correct": BASE | {"common", "colour", "Little CMS"},
    "records": BASE | {"common", "library-internal", "json"},
    "files": BASE | {"common", "records", "interchange", "library-internal"},
    "render": BASE | {"common", "records", "library-internal", "cairo"},
    "serve": BASE | {"common", "records", "files", "interchange", "colour", "measure", "render", "cpp-httplib",
              "json"},
    "app": BASE | {"common", "records", "files", "interchange", "colour", "measure", "correct", "render", "serve",
            "CLI11", "json"},
}
# The tool's tests, fuzz targets and benchmarks may use any part of the
# tool, but never what lies beneath the library's internal tier.
NEVER_FROM_TOOL_TESTS = {"library-private"}


def part_of(path, source):
    relative = os.path.relpath(path, source)
    if not relative.startswith(".."):
        for prefix, part in PARTS:
            if relative.startswith(prefix):
                # A tool folder's tests, fuzz targets and benchmarks are the
                # tool's tests.
                inside = relative[len(prefix):]
                if prefix.startswith("tools/") and inside.startswith(("tests/", "fuzz/", "bench/")):
                    return "tool-tests"
                return part
        return "project"
    for marker, package in PACKAGES:
        if marker in path:
            return package
    return "system"


def preprocessing_command(entry):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    kept, skip = [], False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD"):
            continue
        kept.append(word)
    return kept + ["-E", "-H", "-o", os.devnull]


def include_folders(words):
    folders = []
    for i, word in enumerate(words):
        if word in ("-I", "-isystem") and i + 1 < len(words):
            folders.append(words[i + 1])
        elif word.startswith("-I"):
            folders.append(word[2:])
    return folders


def crossings(entry, source, build):
    words = preprocessing_command(entry)
    unit = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    unit_part = part_of(unit, source)
    found = []
    for folder in include_folders(words):
        folder = os.path.normpath(os.path.join(entry["directory"], folder))
        forbidden = [source, os.path.join(source, "tools", "tintpal")]
        if unit_part != "library-private":
            forbidden.append(os.path.join(source, "tintpal"))
        if folder in forbidden:
            found.append("%s: is compiled with the include folder %s" % (os.path.relpath(unit, source),
                                                                        os.path.relpath(folder, source) or "."))
    result = subprocess.run(words, cwd=entry["directory"], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            universal_newlines=True)
    if result.returncode != 0:
        return ["%s: does not preprocess:\n%s" % (os.path.relpath(unit, source), result.stderr)]
    stack = [unit]
    for line in result.stderr.splitlines():
        dots = len(line) - len(line.lstrip("."))
        if dots == 0 or not line[dots:].startswith(" "):
            continue
        header = os.path.normpath(os.path.join(entry["directory"], line[dots + 1:]))
        del stack[dots:]
        includer = stack[-1]
        stack.append(header)
        if header.startswith(build + os.sep):
            continue
        wall = check(part_of(includer, source), part_of(header, source))
        if wall:
            found.append("%s: includes %s (%s)" % (os.path.relpath(includer, source), header, wall))
    return found


def check(includer, header):
    if includer == header or header in ("system", "project"):
        return None
    if includer in MAY_INCLUDE:
        return None if header in MAY_INCLUDE[includer] else "%s -> %s" % (includer, header)
    if includer == "tool-tests" and header in NEVER_FROM_TOOL_TESTS:
        return "%s -> %s" % (includer, header)
    return None


def main():
    source, build = (os.path.realpath(path) for path in sys.argv[1:3])
    with open(os.path.join(build, "compile_commands.json")) as commands:
        entries = json.load(commands)
    entries = [e for e in entries if part_of(os.path.join(e["directory"], e["file"]), source) != "system"]
    found = set()
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        for unit_found in pool.map(lambda e: crossings(e, source, build), entries):
            found.update(unit_found)
    for line in sorted(found):
        print(line)
    print("%d units checked, %d crossings" % (len(entries), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
