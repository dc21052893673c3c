#!/usr/bin/python3
"""The release packages as a user gets them. scripts/package.sh makes them into a folder whose path
has a space and a letter beyond ASCII, where each is unpacked, and then:

  - each archive holds exactly its files, in one folder named for the package and the version that
    CMakeLists.txt sets;
  - every .exe and .dll imports only Windows' own DLLs, the Linux plug-in is self-contained
    (tests/hosted_module/check_module_tables.sh), and no other Linux file keeps a run path into the
    build;
  - the tools run from the unpacked folders (the Windows ones under wine), each finding the plug-in
    beside it: vorix-show shows the same module in every package, with the vendor version the
    package's version gives (major x 1000 + minor x 100 + patch), vorix-pattern plays the same
    recording of a snare from the recorded layers of the Black Pearl kit, vorix-render finds the
    same notes in it, the same MIDI file byte for byte and the same table, and vorix-fit works out
    the same preset, byte for byte, with the same report;
  - the example presets, the same in every package, load into every packaged module the way a host
    loads them (tests/presets' host program, through setParameter): each holds what the Linux
    module holds after loading it, which is the preset's name and settings.

Run from scripts/test-all.sh inside its virtual display, after the native, win32 and win64 builds.
"""
import os
import re
import shutil
import struct
import sys
import tarfile
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import tool_runs  # noqa: E402
from tool_runs import windows_path  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KIT = "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
SNARE_LAYERS = [f"{KIT}/PearlSnare-{level}.wav" for level in ("Softest", "Soft", "Med", "Hard", "Hardest")]
EXAMPLE_PRESETS = ["piezo-pad.fxp", "snare-close-mic.fxp", "kick-close-mic.fxp", "tom-close-mic.fxp"]
PRESET_FILES = {"presets", *(f"presets/{name}" for name in EXAMPLE_PRESETS)}
WINDOWS_FILES = {"vorixtrigger.dll", "vorix-render.exe", "vorix-fit.exe", "vorix-pattern.exe", "vorix-show.exe",
                 "README.txt", *PRESET_FILES}
LINUX_FILES = {"vorixtrigger.so", "vorixtrigger-shared-layer.so", "libvorix_win32.so", "vorix-render", "vorix-fit",
               "vorix-pattern", "vorix-score", "vorix-show", "vorix-snapshot", "README.txt", *PRESET_FILES}
# Each package, its files, how its programs run, the binary tools that read its tables and the
# build whose host program loads presets into its module.
PACKAGES = {
    "win32": ("zip", WINDOWS_FILES, "build/win32/wineprefix", "i686-w64-mingw32-objdump", "build/win32"),
    "win64": ("zip", WINDOWS_FILES, "build/win64/wineprefix", "x86_64-w64-mingw32-objdump", "build/win64"),
    "linux-x86_64": ("tar.gz", LINUX_FILES, None, "readelf", "build/native"),
}
# The parameters the module sets itself when a preset loads: the scope's markers follow the filter's
# frequency and the mask time.
SCOPE_MARKERS = (21, 22)


def check(condition, message):
    tool_runs.check(condition, message)
    print(f"ok   {message}")


def run(command):
    return tool_runs.run(command).stdout


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(\w+ VERSION ([0-9.]+)", f.read()).group(1)


def windows_argument(argument):
    """A path, or an option=path, in the form a Windows program takes it."""
    option, equals, value = argument.rpartition("=")
    if value.startswith("/"):
        return option + equals + windows_path(value)
    return argument


class Unpacked:
    """One unpacked package, and how to run the programs in it."""

    def __init__(self, kind, folder, prefix, build):
        self.kind, self.folder, self.prefix, self.build = kind, folder, prefix, build

    def program(self, name):
        return os.path.join(self.folder, name + (".exe" if self.prefix else ""))

    def module(self):
        return os.path.join(self.folder, "vorixtrigger.dll" if self.prefix else "vorixtrigger.so")

    def run(self, name, *arguments):
        """Runs a program of the package; arguments that are paths are given in the package's form."""
        return self.execute(self.program(name), *arguments)

    def execute(self, program, *arguments):
        """Runs a program for the package's system: a Windows one under wine, given Windows paths."""
        if not self.prefix:
            return run([program, *arguments])
        runner = [os.path.join(ROOT, "cmake/wine-run.sh"), os.path.join(ROOT, self.prefix)]
        return run([*runner, program, *map(windows_argument, arguments)]).replace("\r\n", "\n")


def unpack(archive, kind, files, target):
    name = os.path.basename(archive).removesuffix(".zip").removesuffix(".tar.gz")
    if archive.endswith(".zip"):
        with zipfile.ZipFile(archive) as z:
            entries = z.namelist()
            z.extractall(target)
    else:
        with tarfile.open(archive) as t:
            entries = t.getnames()
            t.extractall(target)
    inside = {e.rstrip("/").removeprefix(name + "/") for e in entries if e.rstrip("/") != name}
    check(inside == files and all(e.startswith(name) for e in entries),
          f"{kind}: the archive holds {name}/ with {', '.join(sorted(files))}")
    return os.path.join(target, name)


def check_tables(kind, folder, reader):
    script = os.path.join(ROOT, "tests/hosted_module/check_module_tables.sh")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith((".exe", ".dll")):
            result = tool_runs.completed(["sh", script, reader, path])
            check(result.returncode == 0, f"{kind}: {name} imports only Windows' own DLLs: {' '.join(result.stdout.split())}")
        elif name == "vorixtrigger.so":
            result = tool_runs.completed(["sh", script, "nm", path, reader])
            check(result.returncode == 0, f"{kind}: {name} is self-contained: {' '.join(result.stdout.split())}")
        elif os.path.isfile(path) and os.access(path, os.X_OK):
            paths = re.findall(r"\((?:RPATH|RUNPATH)\).*\[(.*)\]", run([reader, "-d", path]))
            check(all(p == "$ORIGIN" for p in paths), f"{kind}: {name} looks for its libraries only beside itself")


def check_programs(unpacked, folder):
    """vorix-show, vorix-pattern and vorix-render of every package on the same input."""
    shown = {kind: u.run("vorix-show", u.module()).split("\n", 1)[1] for kind, u in unpacked.items()}
    check(len(set(shown.values())) == 1 and "numParams      25" in shown["win32"],
          "vorix-show shows the same module in every package")
    major, minor, patch = (int(part) for part in project_version().split("."))
    vendor_version = major * 1000 + minor * 100 + patch
    check(f"(version {vendor_version})" in shown["win32"],
          f"the plug-in's vendor version is {vendor_version}, the packages' version {project_version()}")
    layers = SNARE_LAYERS if all(os.path.exists(layer) for layer in SNARE_LAYERS) else []
    recordings = {}
    for kind, u in unpacked.items():
        recordings[kind] = os.path.join(folder, f"snare take {kind}.wav")
        u.run("vorix-pattern", "-o", recordings[kind], "--seconds", "20", "--tempo", "92:128", *layers)
    contents = set()
    for path in recordings.values():
        with open(path, "rb") as f:
            contents.add(f.read())
    check(len(contents) == 1, f"vorix-pattern plays the same recording in every package "
                              f"({'recorded layers' if layers else 'a made-up stroke'})")
    # One recording, so that the MIDI files (which name it) can be compared byte for byte.
    take = recordings["linux-x86_64"]
    outputs = {}
    for kind, u in unpacked.items():
        midi = os.path.join(folder, f"notes {kind}.mid")
        table = u.run("vorix-render", take, "-o", midi, "--csv", "-", "--no-progress")
        with open(midi, "rb") as f:
            outputs[kind] = (f.read(), table)
    notes = len(outputs["linux-x86_64"][1].splitlines()) - 1
    check(notes >= 20 and len(set(outputs.values())) == 1,
          f"vorix-render finds the same {notes} notes in every package: the same MIDI file and table")
    return take


def check_fit(unpacked, folder, take):
    """vorix-fit of every package on the same recording: the same preset and the same report, but
    for the lines that name the files."""
    outputs = {}
    for kind, u in unpacked.items():
        preset = os.path.join(folder, f"fitted {kind}.fxp")
        report = u.run("vorix-fit", take, "-o", preset, "--no-progress")
        with open(preset, "rb") as f:
            outputs[kind] = (f.read(), tuple(line for line in report.splitlines() if ".wav" not in line
                                             and ".fxp" not in line))
    preset, report = outputs["linux-x86_64"]
    check(len(set(outputs.values())) == 1 and any(line.startswith("  fitted settings") for line in report),
          "vorix-fit works out the same preset and report in every package")


def program_values(path):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack(">i", data[24:28])[0]
    return data[28:56].rstrip(b"\0").decode(), struct.unpack(f">{count}f", data[56:56 + 4 * count])


def check_example_presets(unpacked, folder, take):
    """The example presets loaded as a host loads them: by the Linux package's vorix-render, whose
    module must then hold each preset's name and settings, and by tests/presets' host program into
    every package's module, which must hold what the Linux module holds, to the bit."""
    linux = unpacked["linux-x86_64"]
    examples = os.path.join(linux.folder, "presets")
    for u in (u for u in unpacked.values() if u is not linux):
        check(all(same_file(os.path.join(u.folder, "presets", name), os.path.join(examples, name))
                  for name in EXAMPLE_PRESETS), f"{u.kind}: the example presets are the Linux package's")
    reference = os.path.join(folder, "example presets")
    os.mkdir(reference)
    manifest = []
    for name in EXAMPLE_PRESETS:
        preset, loaded = os.path.join(reference, name), os.path.join(reference, name.replace(".fxp", "-loaded.fxp"))
        shutil.copy(os.path.join(examples, name), preset)
        linux.run("vorix-render", take, "-o", os.path.join(folder, "example.mid"), "--preset", preset,
                  "--save-preset", loaded, "--no-progress")
        (name_given, values), (name_held, held) = program_values(preset), program_values(loaded)
        settings = [i for i in range(len(values)) if i not in SCOPE_MARKERS]
        check(name_held == name_given and all(held[i] == values[i] for i in settings),
              f"{name}: the Linux module holds the program '{name_held}' with the preset's settings")
        manifest.append(f"{name} 0 {os.path.basename(loaded)}")
    with open(os.path.join(reference, "presets.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")
    for kind, u in unpacked.items():
        host = os.path.join(ROOT, u.build, "tests/presets", "preset_loading_test" + (".exe" if u.prefix else ""))
        check(os.path.exists(host), f"{kind}: the host program {os.path.relpath(host, ROOT)} is built")
        output = u.execute(host, f"--module={u.module()}", f"--reference={reference}")
        check("[  PASSED  ] 1 test." in output,
              f"{kind}: the example presets load into {os.path.basename(u.module())} as into the Linux module")


def same_file(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        return a.read() == b.read()


def main():
    version = project_version()
    with tempfile.TemporaryDirectory(prefix="vorix packages ö-") as folder:
        try:
            run([os.path.join(ROOT, "scripts/package.sh"), folder])
            unpacked = {}
            for kind, (extension, files, prefix, reader, build) in PACKAGES.items():
                archive = os.path.join(folder, f"vorix-trigger-{version}-{kind}.{extension}")
                check(os.path.exists(archive), f"{kind}: {os.path.basename(archive)} is made")
                package = unpack(archive, kind, files, os.path.join(folder, "unpacked here"))
                check_tables(kind, package, reader)
                unpacked[kind] = Unpacked(kind, package, prefix, build)
            take = check_programs(unpacked, folder)
            check_fit(unpacked, folder, take)
            check_example_presets(unpacked, folder, take)
        except tool_runs.Failure as failure:
            print(f"FAIL {failure}")
            return 1
    print("package: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
