#!/usr/bin/python3
"""Checks that the native tool and the Windows tool give the same results.

Runs the same command lines through the native tintpal and through the
Windows tintpal.exe under Wine, each in a folder of its own that starts
with the same files, with the same relative paths, and compares for each
command line its exit code, its standard output and error and every file
it wrote:

- written files byte for byte, but for what says when and where a file was
  made: the creation date and the platform of an ICC profile's header
  (bytes 24-35 and 40-43: Little CMS names the system it was built for) and
  the CxF file's cc:CreationDate elements;
- JSON on standard output byte for byte (UTF-8 on both systems), but for
  the last bits of a number that went through the C library's
  transcendental functions: ΔE00 (Little CMS's cmsCIE2000DeltaE, on pow,
  atan2, sin, cos and exp) may differ there between glibc and mingw-w64's
  runtime, and such numbers must agree to 1e-12 (reported with how many);
- tables and messages byte for byte: both tools write UTF-8;
- line ends: the Windows tool ends the lines of its standard output and
  error with CR LF, as Windows programs do in files and pipes, and every
  line must; written files have the same bytes on both systems.

The palettes are the sample palette and a few of its records under names
past ASCII (named.csv, made here): Windows-1252 letters, the euro sign and
two bytes that the code page leaves undefined, which both tools show and
export as '?'. The import command lines read the files that the native
export wrote, copied into both folders, so that both tools read the same
bytes, and a few files of other programs' kinds made here (FOREIGN).

    /usr/bin/python3 native_windows_parity.py NATIVE_TINTPAL WINDOWS_TINTPAL_EXE

WINEPREFIX must name the prefix that scripts/wine-env prepared. Prints
each command line and whether the two tools agreed; exits 1 if they
differed on any.
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
WINE_RUN = os.path.join(REPO, "cmake", "wine-run.sh")
SAMPLE_CSV = os.path.join(REPO, "examples", "sample-palette", "sample-palette.csv")

# The settings that ASE and GPL files do not carry.
SETTINGS = ["--printer", "1", "--substrate", "1", "--mode", "1", "--resolution", "1", "--ink", "1",
            "--paper", "1"]
COLOURS = ["#336699", "120,40,200", "lab:50,10,-20", "lab:0,0,0"]

# Names for the first records of the sample palette (one settings
# combination), in Windows-1252.
NAMES = [b"Cr\xe8me \xc9clat", b"\x80uro Gr\xfcn", b"Undefined \x81\x8d", b"Stra\xdfe \xbd"]

# The command lines, in order: each with what its standard output is (JSON,
# whose numbers may differ in their last bits, or text). The exports' files
# are the imports' inputs.
COMMANDS = [
    (["import", "sample-palette.csv", "sample.pal", "--layout", "current"], "text"),
    (["info", "sample.pal"], "text"),
    (["list", "sample.pal"], "text"),
    (["list", "sample.pal", "--format", "json"], "json"),
    (["list", "sample.pal", "--format", "csv", "--ink", "4"], "text"),
    (["export", "sample.pal", "all.csv"], "text"),
    (["export", "sample.pal", "all.ase"], "text"),
    (["export", "sample.pal", "ink4.ase", "--ink", "4"], "text"),
    (["export", "sample.pal", "all.gpl"], "text"),
    (["export", "sample.pal", "all.cxf"], "text"),
    (["export", "sample.pal", "ink4.icc", "--ink", "4"], "text"),
    (["export", "sample.pal", "ink4-v2.icc", "--ink", "4", "--icc-version", "2"], "text"),
    (["export", "sample.pal", "all.icc"], "text"),  # refused: three settings combinations
    (["import", "all.csv", "from-csv.pal"], "text"),
    (["import", "all.ase", "from-ase.pal"] + SETTINGS, "text"),
    (["import", "all.gpl", "from-gpl.pal"] + SETTINGS, "text"),
    (["import", "all.cxf", "from-cxf.pal"], "text"),
    (["import", "ink4.icc", "from-icc.pal"], "text"),
    (["import", "ink4-v2.icc", "from-icc-v2.pal"] + SETTINGS, "text"),
    (["list", "from-icc.pal", "--format", "json"], "json"),
    (["match", "sample.pal"] + COLOURS, "text"),
    (["match", "sample.pal"] + COLOURS + ["--count", "3", "--ink", "4"], "text"),
    (["match", "sample.pal"] + COLOURS + ["--format", "json"], "json"),
    (["match", "sample.pal", "lab:101,0,0"], "text"),  # refused: a bad colour
    (["export", "sample.pal", "ink4.cgats", "--ink", "4", "--page", "a4"], "text"),
    (["verify", "sample.pal", "ink4.cgats", "-o", "ink4-report.html"], "text"),
    (["verify", "sample.pal", "ink4.cgats", "--format", "json"], "json"),
    (["import", "named.csv", "named.pal", "--layout", "current"], "text"),
    (["info", "named.pal"], "text"),
    (["list", "named.pal"], "text"),
    (["list", "named.pal", "--format", "json"], "json"),
    (["export", "named.pal", "named.ase"], "text"),
    (["export", "named.pal", "named.gpl"], "text"),
    (["export", "named.pal", "named.cxf"], "text"),
    (["export", "named.pal", "named.icc"], "text"),
    (["export", "named.pal", "named.cgats"], "text"),
    (["verify", "named.pal", "named.cgats", "--format", "cgats"], "text"),
    (["import", "named.cxf", "named-from-cxf.pal"], "text"),
    (["import", "named.icc", "named-from-icc.pal"], "text"),
    (["import", "named.ase", "named-from-ase.pal"] + SETTINGS, "text"),
    (["match", "named.pal", "#6D0000", "--format", "json"], "json"),
    (["match", "named.pal", "#6D0000"], "text"),
]
# Other programs' files, made here: Windows-1252 without a word of it (a GPL
# and a CxF without an encoding declaration), a CxF that declares UTF-8 and
# is not, CIELAB under D65, a reflectance spectrum, and an attribute past
# libxml2's limit; both tools must read them alike and say the same.
def foreign_cxf(objects, conditions=b"", declaration=b'<?xml version="1.0" encoding="UTF-8"?>'):
    return (declaration + b'\n<CxF xmlns="http://colorexchangeformat.com/CxF3-core">\n<Resources>\n'
            b"<ObjectCollection>\n" + objects + b"</ObjectCollection>\n<ColorSpecificationCollection>\n" +
            conditions + b"</ColorSpecificationCollection>\n</Resources>\n</CxF>\n")


def foreign_conditions(illuminant, wavelengths=b""):
    return (b'<ColorSpecification Id="m"><TristimulusSpec><Illuminant>' + illuminant +
            b"</Illuminant><Observer>2_Degree</Observer><Method>E308_Table5</Method></TristimulusSpec>"
            b"<MeasurementSpec><MeasurementType>Spectrum_Reflectance</MeasurementType><GeometryChoice>"
            b"<UnknownGeometry>any</UnknownGeometry></GeometryChoice>" + wavelengths +
            b"</MeasurementSpec></ColorSpecification>\n")


def srgb_object(name):
    return (b'<Object ObjectType="Standard" Name="' + name + b'" Id="s"><ColorValues><ColorSRGB '
            b'ColorSpecification="s"><R>10</R><G>20</G><B>30</B></ColorSRGB></ColorValues></Object>\n')


FOREIGN = {
    "old.gpl": b"GIMP Palette\nName: old\n10 20 30\tCaf\xe9 Noir\n40 50 60\t\x80 \xbd\n",
    "old.cxf": foreign_cxf(srgb_object(b"Caf\xe9 Noir"), declaration=b'<?xml version="1.0"?>'),
    "declared.cxf": foreign_cxf(srgb_object(b"Caf\xe9 Noir")),
    "d65.cxf": foreign_cxf(b"".join(
        b'<Object ObjectType="Standard" Name="Patch %d" Id="p%d"><ColorValues><ColorCIELab '
        b'ColorSpecification="m"><L>%d</L><A>%d</A><B>%d</B></ColorCIELab></ColorValues></Object>\n'
        % (i, i, 20 + 6 * i, 40 - 7 * i, 3 * i - 15) for i in range(12)), foreign_conditions(b"D65")),
    "spectrum.cxf": foreign_cxf(
        b'<Object ObjectType="Standard" Name="Ramp" Id="r"><ColorValues><ReflectanceSpectrum '
        b'ColorSpecification="m">' + b" ".join(b"%.3f" % (0.1 + 0.02 * i) for i in range(36)) +
        b"</ReflectanceSpectrum></ColorValues></Object>\n",
        foreign_conditions(b"D50", b'<WavelengthRange StartWL="380" Increment="10"/>')),
    "huge.cxf": foreign_cxf(srgb_object(b"x" * 20000000)),
}
COMMANDS += [
    (["import", "old.gpl", "old-gpl.pal"] + SETTINGS, "text"),
    (["import", "old.cxf", "old-cxf.pal"] + SETTINGS, "text"),
    (["list", "old-cxf.pal"], "text"),
    (["import", "declared.cxf", "declared.pal"] + SETTINGS, "text"),  # refused: not UTF-8
    (["import", "d65.cxf", "d65.pal"] + SETTINGS, "text"),
    (["import", "spectrum.cxf", "spectrum.pal"] + SETTINGS, "text"),
    (["import", "huge.cxf", "huge.pal"] + SETTINGS, "text"),  # refused: past libxml2's limit
]

# How near two numbers that differ in their last bits must be.
RELATIVE = 1e-12
IMPORTED = ["all.csv", "all.ase", "all.gpl", "all.cxf", "ink4.icc", "ink4-v2.icc", "named.cxf", "named.icc",
            "named.ase"]


def named_csv():
    """The sample palette's header and first records, renamed."""
    lines = open(SAMPLE_CSV, "rb").read().split(b"\n")
    header, records = lines[0], lines[1:1 + len(NAMES)]
    name_at = header.rstrip(b"\r").split(b",").index(b"NAME")
    renamed = []
    for line, name in zip(records, NAMES):
        fields = line.split(b",")
        fields[name_at] = name
        renamed.append(b",".join(fields))
    return b"\n".join([header] + renamed) + b"\n"


def masked(name, data):
    """A written file without what says when and on which system it was made."""
    if name.endswith((".icc", ".icm")) and len(data) >= 128:
        data = data[:24] + b"\0" * 12 + data[36:40] + b"\0" * 4 + data[44:]
    elif name.endswith(".cxf"):
        data = re.sub(rb"<cc:CreationDate>[^<]*</cc:CreationDate>", b"<cc:CreationDate/>", data)
    return data


def files_of(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}


def run(command, folder):
    done = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return done.returncode, done.stdout, done.stderr


def windows_text(data, what):
    """The Windows tool's output with the native tool's line ends, or a
    reason why it cannot be."""
    lone = re.search(rb"(?<!\r)\n", data)
    if lone:
        return None, f"{what}: a line ends in LF alone at byte {lone.start()}"
    return data.replace(b"\r\n", b"\n"), None


def unequal_numbers(a, b, path="$"):
    """Where two JSON values differ, with the count of floating-point
    numbers that agree only to RELATIVE: (places, count)."""
    if isinstance(a, float) and isinstance(b, float):
        if a == b:
            return [], 0
        return ([], 1) if math.isclose(a, b, rel_tol=RELATIVE, abs_tol=RELATIVE) else ([f"{path}: {a} and {b}"], 0)
    if type(a) is not type(b):
        return [f"{path}: {a!r} and {b!r}"], 0
    if isinstance(a, list) or isinstance(a, dict):
        keys = range(len(a)) if isinstance(a, list) else list(a)
        if (len(a) != len(b)) if isinstance(a, list) else (list(a) != list(b)):
            return [f"{path}: of different shapes"], 0
        places, close = [], 0
        for key in keys:
            more, nearly = unequal_numbers(a[key], b[key], f"{path}[{key!r}]")
            places += more
            close += nearly
        return places, close
    return ([], 0) if a == b else ([f"{path}: {a!r} and {b!r}"], 0)


def first_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return f"first difference at byte {at}: native {a[at:at + 40]!r}, windows {b[at:at + 40]!r}"


def compare(arguments, encoding, native, windows, native_files, windows_files):
    """What differs, and notes on what is alike only to the last bits."""
    problems, notes = [], []
    if native[0] != windows[0]:
        problems.append(f"exit code: native {native[0]}, windows {windows[0]}")
    for what, ours, theirs in (("standard output", native[1], windows[1]),
                               ("standard error", native[2], windows[2])):
        theirs, problem = windows_text(theirs, what)
        if problem:
            problems.append(problem)
        elif ours != theirs and encoding == "json" and what == "standard output":
            # The same text but for the digits of numbers: the same values
            # to their last bits.
            places, close = unequal_numbers(json.loads(ours), json.loads(theirs))
            digits = re.compile(rb"-?[0-9][0-9.eE+-]*")
            if places or digits.sub(b"0", ours) != digits.sub(b"0", theirs):
                problems.append(f"{what}: {first_difference(ours, theirs)}; " + "; ".join(places[:5]))
            else:
                notes.append(f"{what}: {close} numbers alike to {RELATIVE:g}, not to their last bits")
        elif ours != theirs:
            problems.append(f"{what}: {first_difference(ours, theirs)}")
    if sorted(native_files) != sorted(windows_files):
        problems.append(f"files written: native {sorted(native_files)}, windows {sorted(windows_files)}")
    for name in sorted(set(native_files) & set(windows_files)):
        ours, theirs = masked(name, native_files[name]), masked(name, windows_files[name])
        if ours != theirs:
            problems.append(f"{name} ({len(native_files[name])} and {len(windows_files[name])} bytes): "
                            f"{first_difference(ours, theirs)}")
    return problems, notes


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    native_tool, windows_tool = (os.path.abspath(path) for path in sys.argv[1:])
    for tool in (native_tool, windows_tool):
        if not os.path.isfile(tool):
            sys.exit(f"no program at {tool}")
    if not os.environ.get("WINEPREFIX"):
        sys.exit("WINEPREFIX must name the prefix that scripts/wine-env prepared")
    work = tempfile.mkdtemp(prefix="tintpal-parity.")
    try:
        folders = {side: os.path.join(work, side) for side in ("native", "windows")}
        for folder in folders.values():
            os.mkdir(folder)
            shutil.copy(SAMPLE_CSV, folder)
            with open(os.path.join(folder, "named.csv"), "wb") as named:
                named.write(named_csv())
            for name, data in FOREIGN.items():
                with open(os.path.join(folder, name), "wb") as foreign:
                    foreign.write(data)
        prefixes = {"native": [native_tool], "windows": [WINE_RUN, windows_tool]}
        differed = 0
        for arguments, encoding in COMMANDS:
            # Both tools import the files that the native export wrote.
            if arguments[0] == "import" and arguments[1] in IMPORTED:
                shutil.copy(os.path.join(folders["native"], arguments[1]),
                            os.path.join(folders["windows"], arguments[1]))
            results, written = {}, {}
            for side, folder in folders.items():
                before = files_of(folder)
                results[side] = run(prefixes[side] + arguments, folder)
                written[side] = {name: data for name, data in files_of(folder).items()
                                 if before.get(name) != data}
            problems, notes = compare(arguments, encoding, results["native"], results["windows"],
                               written["native"], written["windows"])
            shown = "tintpal " + " ".join(arguments)
            files = ", ".join(sorted(written["native"])) or "no file"
            if problems:
                differed += 1
                print(f"DIFFERENT  {shown}")
                for problem in problems:
                    print(f"    {problem}")
            else:
                print(f"same       {shown}  (exit {results['native'][0]}; {files})")
            for note in notes:
                print(f"    {note}")
        print(f"parity: {len(COMMANDS) - differed} of {len(COMMANDS)} command lines alike")
        return 1 if differed else 0
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
