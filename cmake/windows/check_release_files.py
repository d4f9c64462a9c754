#!/usr/bin/python3
"""Checks the Windows modules that the project ships, as Windows and
installers read them: each carries a version resource that names the
project's version, each program a manifest (asInvoker, Windows 10 and 11,
long paths), and none imports a DLL of the mingw runtime.

    check_release_files.py --version 1.0 --product-version 1.0+abc FILE...

Prints one line per problem on standard error and exits 1 if there is any;
a line per good file on standard output."""
import argparse
import os
import sys
import xml.etree.ElementTree as ElementTree

import pefile

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
MINGW_RUNTIME = ("libstdc++", "libgcc", "libwinpthread")
NAMES = {
    "asm1": "urn:schemas-microsoft-com:asm.v1",
    "asm3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}


def version_strings(pe):
    """The StringFileInfo values of the version resource, as text."""
    strings = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def fixed_version(pe):
    """FILEVERSION and PRODUCTVERSION of the fixed part, as "a.b.c.d"."""
    fixed = pe.VS_FIXEDFILEINFO[0]

    def numbers(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    return (numbers(fixed.FileVersionMS, fixed.FileVersionLS),
            numbers(fixed.ProductVersionMS, fixed.ProductVersionLS))


def manifest(pe):
    """The text of the RT_MANIFEST resource, or None."""
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                return pe.get_data(data.OffsetToData, data.Size).decode("utf-8")
    return None


def manifest_problems(text):
    if text is None:
        return ["no manifest"]
    root = ElementTree.fromstring(text)
    problems = []
    level = root.find("asm3:trustInfo/asm3:security/asm3:requestedPrivileges/asm3:requestedExecutionLevel", NAMES)
    if level is None or level.get("level") != "asInvoker":
        problems.append("the manifest does not ask to run asInvoker")
    systems = [system.get("Id") for system in root.findall("compat:compatibility/compat:application/compat:supportedOS", NAMES)]
    if WINDOWS_10_AND_11 not in systems:
        problems.append("the manifest does not declare Windows 10 and 11 as supported")
    long_paths = root.find("asm3:application/asm3:windowsSettings/ws2016:longPathAware", NAMES)
    if long_paths is None or long_paths.text.strip().lower() != "true":
        problems.append("the manifest does not declare long-path awareness")
    return problems


def problems_of(path, version, product_version):
    pe = pefile.PE(path)
    name = os.path.basename(path)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        return ["no version resource"]
    problems = []
    numbers = ".".join((version.split(".") + ["0"] * 4)[:4])
    for what, found in zip(("file version", "product version"), fixed_version(pe)):
        if found != numbers:
            problems.append(f"the fixed {what} is {found}, not {numbers}")
    strings = version_strings(pe)
    expected = {"FileVersion": version, "ProductVersion": product_version, "OriginalFilename": name}
    for key, value in expected.items():
        if strings.get(key, "").lower() != value.lower():
            problems.append(f"{key} is '{strings.get(key, '')}', not '{value}'")
    for key in ("ProductName", "FileDescription", "LegalCopyright"):
        if not strings.get(key):
            problems.append(f"no {key}")
    if name.lower().endswith(".exe"):
        problems += manifest_problems(manifest(pe))
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        dll = entry.dll.decode().lower()
        if dll.startswith(MINGW_RUNTIME):
            problems.append(f"imports {dll}, a DLL of the mingw runtime")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="the project version, as in CMake")
    parser.add_argument("--product-version", required=True, help="the version with its build metadata")
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()
    failed = False
    for path in arguments.files:
        problems = problems_of(path, arguments.version, arguments.product_version)
        for problem in problems:
            print(f"{path}: {problem}", file=sys.stderr)
        if not problems:
            print(f"{path}: version {arguments.product_version}, resources and imports as expected")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
