#!/usr/bin/python3
"""Checks that the Windows modules ship without their symbols and that the
symbols that go apart are theirs (cmake/WindowsSymbols.cmake):

- no module has a .debug_* section or a symbol table;
- a program names its debug file NAME.exe.debug in .gnu_debuglink, and the
  file of that name in the symbols' folder has that CRC and the DWARF
  sections;
- a DLL's debug directory names its PDB by file name alone, and the PDB of
  that name in the symbols' folder has the GUID and age that it names;
- the symbols' folder holds nothing else.

    check_symbols.py SHIPPED SYMBOLS

SHIPPED and SYMBOLS are folders laid out alike (bin/). Prints one line per
problem on standard error and exits 1 if there is any; a line per good
module on standard output."""
import argparse
import binascii
import os
import re
import subprocess
import sys
import uuid

import pefile

OBJDUMP = "x86_64-w64-mingw32-objdump"
PDBUTIL = "llvm-pdbutil-14"
IMAGE_DEBUG_TYPE_CODEVIEW = 2


def sections(path):
    """The sections as objdump reads them, with the long names of the string
    table: {name: (size, file offset)}."""
    listing = subprocess.run([OBJDUMP, "-h", path], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) >= 7 and fields[0].isdigit():
            found[fields[1]] = (int(fields[2], 16), int(fields[5], 16))
    return found


def unstripped(path):
    """What of the symbols a module still carries."""
    problems = [f"carries the section {name}" for name in sections(path) if name.startswith(".debug")]
    # The string table after the symbols stays: it holds the long section
    # names, such as .gnu_debuglink.
    header = pefile.PE(path, fast_load=True).FILE_HEADER
    if header.NumberOfSymbols:
        problems.append(f"carries a symbol table of {header.NumberOfSymbols} symbols")
    return problems


def program_problems(path, symbols_dir):
    """A program's link to its debug file: the name, NUL, padding to four
    bytes, and the file's CRC-32 in little-endian order."""
    found = sections(path)
    if ".gnu_debuglink" not in found:
        return ["names no debug file (no .gnu_debuglink)"], None
    size, offset = found[".gnu_debuglink"]
    with open(path, "rb") as module:
        module.seek(offset)
        link = module.read(size)
    name = link[:link.index(b"\0")].decode()
    expected = os.path.basename(path) + ".debug"
    if name != expected:
        return [f"names the debug file {name}, not {expected}"], None
    crc_at = (len(name) + 1 + 3) // 4 * 4
    crc = int.from_bytes(link[crc_at:crc_at + 4], "little")
    debug_file = os.path.join(symbols_dir, name)
    if not os.path.isfile(debug_file):
        return [f"its debug file {name} is not among the symbols"], None
    with open(debug_file, "rb") as debug:
        actual = binascii.crc32(debug.read())
    problems = []
    if actual != crc:
        problems.append(f"names {name} with the CRC {crc:08x}, but that file's is {actual:08x}")
    if ".debug_info" not in sections(debug_file):
        problems.append(f"{name} holds no .debug_info")
    return problems, name


def pdb_identity(path):
    """The GUID and age that a PDB's summary gives."""
    summary = subprocess.run([PDBUTIL, "dump", "--summary", path], check=True, capture_output=True,
                             text=True).stdout
    guid = re.search(r"^\s*GUID: \{([0-9A-Fa-f-]+)\}", summary, re.M)
    age = re.search(r"^\s*Age: (\d+)", summary, re.M)
    if not guid or not age:
        return None
    return guid.group(1).upper(), int(age.group(1))


def dll_problems(path, symbols_dir):
    """A DLL's CodeView record: "RSDS", the GUID, the age and the PDB's name."""
    pe = pefile.PE(path)
    records = []
    for entry in getattr(pe, "DIRECTORY_ENTRY_DEBUG", []):
        if entry.struct.Type == IMAGE_DEBUG_TYPE_CODEVIEW:
            records.append(pe.get_data(entry.struct.AddressOfRawData, entry.struct.SizeOfData))
    if len(records) != 1 or not records[0].startswith(b"RSDS"):
        return ["names no PDB (no CodeView record in its debug directory)"], None
    record = records[0]
    guid = str(uuid.UUID(bytes_le=record[4:20])).upper()
    age = int.from_bytes(record[20:24], "little")
    name = record[24:record.index(b"\0", 24)].decode()
    expected = os.path.splitext(os.path.basename(path))[0] + ".pdb"
    if name != expected:
        return [f"names the PDB '{name}', not {expected} without a folder"], None
    pdb = os.path.join(symbols_dir, name)
    if not os.path.isfile(pdb):
        return [f"its PDB {name} is not among the symbols"], None
    identity = pdb_identity(pdb)
    if identity != (guid, age):
        return [f"names {name} with GUID {guid} and age {age}, but that PDB has {identity}"], name
    return [], name


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shipped", help="the folder of the modules")
    parser.add_argument("symbols", help="the folder of their symbols")
    arguments = parser.parse_args()
    failed = False
    claimed = set()
    modules = []
    for folder, _, names in os.walk(arguments.shipped):
        modules += [os.path.join(folder, name) for name in names if name.lower().endswith((".exe", ".dll"))]
    if not modules:
        print(f"{arguments.shipped}: no module", file=sys.stderr)
        return 1
    for path in sorted(modules):
        relative = os.path.relpath(path, arguments.shipped)
        symbols_dir = os.path.join(arguments.symbols, os.path.dirname(relative))
        checker = dll_problems if path.lower().endswith(".dll") else program_problems
        problems, symbols = checker(path, symbols_dir)
        problems = unstripped(path) + problems
        if symbols:
            claimed.add(os.path.normpath(os.path.join(os.path.dirname(relative), symbols)))
        for problem in problems:
            print(f"{relative}: {problem}", file=sys.stderr)
        if not problems:
            print(f"{relative}: no symbols, {os.path.getsize(path)} bytes; its symbols in {symbols}")
        failed = failed or bool(problems)
    for folder, _, names in os.walk(arguments.symbols):
        for name in names:
            relative = os.path.relpath(os.path.join(folder, name), arguments.symbols)
            if relative not in claimed:
                print(f"{relative}: among the symbols, but no module names it", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
