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
    recording of a snare from the recorded layers of the Black Pearl kit, and vorix-render finds the
    same notes in it, the same MIDI file byte for byte and the same table.

Run from scripts/test-all.sh inside its virtual display, after the native, win32 and win64 builds.
"""
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KIT = "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
SNARE_LAYERS = [f"{KIT}/PearlSnare-{level}.wav" for level in ("Softest", "Soft", "Med", "Hard", "Hardest")]
WINDOWS_FILES = {"vorixtrigger.dll", "vorix-render.exe", "vorix-pattern.exe", "vorix-show.exe", "README.txt"}
LINUX_FILES = {"vorixtrigger.so", "vorixtrigger-shared-layer.so", "libvorix_win32.so", "vorix-render", "vorix-fit",
               "vorix-pattern", "vorix-score", "vorix-show", "vorix-snapshot", "README.txt"}
# Each package, its files, how its programs run and the binary tools that read its tables.
PACKAGES = {
    "win32": ("zip", WINDOWS_FILES, "build/win32/wineprefix", "i686-w64-mingw32-objdump"),
    "win64": ("zip", WINDOWS_FILES, "build/win64/wineprefix", "x86_64-w64-mingw32-objdump"),
    "linux-x86_64": ("tar.gz", LINUX_FILES, None, "readelf"),
}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print(f"ok   {message}")


def status_and_output(command):
    # The output through files, not pipes: wine's helper processes inherit a program's streams and
    # outlive it, and a pipe would stay open until they end.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdout=out, stderr=err).returncode
        out.seek(0)
        err.seek(0)
        return status, out.read().decode(), err.read().decode()


def run(command):
    status, output, errors = status_and_output(command)
    if status != 0:
        raise Failure(f"{' '.join(command)} failed ({status}): {errors.strip()}")
    return output


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(\w+ VERSION ([0-9.]+)", f.read()).group(1)


def windows_path(path):
    """The path as a Windows program under wine takes it: a new wine prefix shows / as drive Z:."""
    return "Z:" + path.replace("/", "\\")


class Unpacked:
    """One unpacked package, and how to run the programs in it."""

    def __init__(self, kind, folder, prefix):
        self.kind, self.folder, self.prefix = kind, folder, prefix

    def program(self, name):
        return os.path.join(self.folder, name + (".exe" if self.prefix else ""))

    def run(self, name, *arguments):
        """Runs a program of the package; arguments that are paths are given in the package's form."""
        if not self.prefix:
            return run([self.program(name), *arguments])
        runner = [os.path.join(ROOT, "cmake/wine-run.sh"), os.path.join(ROOT, self.prefix)]
        windows = [windows_path(a) if a.startswith("/") else a for a in arguments]
        return run([*runner, self.program(name), *windows]).replace("\r\n", "\n")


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
            status, report, _ = status_and_output(["sh", script, reader, path])
            check(status == 0, f"{kind}: {name} imports only Windows' own DLLs: {' '.join(report.split())}")
        elif name == "vorixtrigger.so":
            status, report, _ = status_and_output(["sh", script, "nm", path, reader])
            check(status == 0, f"{kind}: {name} is self-contained: {' '.join(report.split())}")
        elif os.access(path, os.X_OK):
            paths = re.findall(r"\((?:RPATH|RUNPATH)\).*\[(.*)\]", run([reader, "-d", path]))
            check(all(p == "$ORIGIN" for p in paths), f"{kind}: {name} looks for its libraries only beside itself")


def check_programs(unpacked, folder):
    """vorix-show, vorix-pattern and vorix-render of every package on the same input."""
    modules = {kind: os.path.join(u.folder, "vorixtrigger.dll" if u.prefix else "vorixtrigger.so")
               for kind, u in unpacked.items()}
    shown = {kind: u.run("vorix-show", modules[kind]).split("\n", 1)[1] for kind, u in unpacked.items()}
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


def main():
    version = project_version()
    with tempfile.TemporaryDirectory(prefix="vorix packages ö-") as folder:
        try:
            run([os.path.join(ROOT, "scripts/package.sh"), folder])
            unpacked = {}
            for kind, (extension, files, prefix, reader) in PACKAGES.items():
                archive = os.path.join(folder, f"vorix-trigger-{version}-{kind}.{extension}")
                check(os.path.exists(archive), f"{kind}: {os.path.basename(archive)} is made")
                package = unpack(archive, kind, files, os.path.join(folder, "unpacked here"))
                check_tables(kind, package, reader)
                unpacked[kind] = Unpacked(kind, package, prefix)
            check_programs(unpacked, folder)
        except Failure as failure:
            print(f"FAIL {failure}")
            return 1
    print("package: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
