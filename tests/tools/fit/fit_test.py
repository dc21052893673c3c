#!/usr/bin/python3
"""vorix-fit through its command line.

  fit_test.py PATHS end-to-end  a fit of a recorded snare groove: its report, its preset file read
                                back by vorix-render (the same notes as the command line it prints,
                                far better than the start values against the groove's exact
                                strokes), the name, the latency cap and the plot; and the presets
                                the Windows builds must load alike, left in the reference folder
  fit_test.py PATHS errors      silence, no strokes, one stroke, too few strokes given, a channel
                                that does not exist and an unwritable preset: one line, a failing
                                status and nothing written; a clipped recording: a fit with a
                                warning
  fit_test.py PATHS long        an hour-long file: a bounded part analysed in bounded memory

PATHS: --fit TOOL --render TOOL --pattern TOOL --score TOOL --module MODULE --reference FOLDER, for
  the Windows build without --reference and with --wine RUNNER PREFIX (vorix-fit and vorix-render
  run under wine, given their paths in Windows' form) and --linux-build FOLDER (the Linux build's
  vorix-fit must write the same preset and plot and print the same report and errors); vorix-pattern
  and vorix-score are the Linux build's there too.
The files live in a folder whose name has a space and letters beyond ASCII.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "support"))
from tool_runs import check, run, run_check, under_wine, windows_path  # noqa: E402

KIT = "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
SNARE = [f"{KIT}/PearlSnare-{level}.wav" for level in ("Softest", "Soft", "Med", "Hard", "Hardest")]


def tool(paths, command):
    """A command of the tools under test: as it is, or under wine with its paths in Windows' form."""
    return under_wine(paths.wine, command)


def fit(paths, *arguments, expect_success=True):
    # Under wine two threads, as the test's share of the machine; the Linux twin takes every core,
    # and the threads must not change the result.
    threads = ["--threads", "2"] if paths.wine else []
    return run(tool(paths, [paths.fit, "--module", paths.module, "--no-progress", *threads, *arguments]),
               expect_success)


def render_notes(paths, audio, *arguments):
    document = json.loads(run(tool(paths, [paths.render, "--module", paths.module, "--no-progress", audio, "--json",
                                           "-", *arguments])).stdout)
    return document


def linux_fit(paths, *arguments, expect_success=True):
    """The Linux build's vorix-fit, with the module beside it in its build."""
    command = [os.path.join(paths.linux_build, "tools", "vorix-fit", "vorix-fit"), "--no-progress", *arguments]
    return run(command, expect_success)


def linux_twin(path):
    """Where the Linux build writes what the Windows build wrote to `path`."""
    return os.path.join(os.path.dirname(path), "linux-" + os.path.basename(path))


def shell_word(path, windows):
    """A path with spaces as each system's vorix-fit quotes it in the command line it prints."""
    return f'"{windows_path(path)}"' if windows else "'" + path.replace("'", "'\\''") + "'"


def as_on_linux(text, paths_given):
    """The Windows tool's text with the paths it was given in their Linux form."""
    for path in sorted(paths_given, key=len, reverse=True):
        text = text.replace(shell_word(path, True), shell_word(path, False)).replace(windows_path(path), path)
    return text


def same_bytes(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        return a.read() == b.read()


def compare_with_linux(paths, result, arguments, outputs):
    """The Linux build's vorix-fit, on the same input with the same options, writes the same files byte
    for byte and prints the same report; only the paths in it are in their Windows form."""
    twins = {path: linux_twin(path) for path in outputs}
    linux = linux_fit(paths, *(twins.get(a, a) for a in arguments))
    for path, twin in twins.items():
        check(same_bytes(path, twin), f"{os.path.basename(path)} differs from the Linux build's")
    report = linux.stdout
    for path, twin in twins.items():
        report = report.replace(shell_word(twin, False), shell_word(path, False)).replace(twin, path)
    ours = as_on_linux(result.stdout, [a for a in arguments if a.startswith("/")])
    check(ours == report, f"the report differs from the Linux build's:\n{ours}\n--- Linux:\n{report}")
    print(f"ok   {', '.join(os.path.basename(p) for p in outputs)} and the report: the Linux build's, byte for byte")


def f_score(paths, folder, truth, document, rate):
    notes = os.path.join(folder, "score-notes.csv")
    with open(notes, "w") as f:
        f.write("sample,velocity\n")
        for note in document["notes"]:
            f.write(f"{note['sample']},{note['velocity']}\n")
    result = run([paths.score, "--strokes", truth, "--notes", notes, "--rate", str(rate), "--pscan",
                  str(document["parameters"]["pscan"]), "--json"])
    return json.loads(result.stdout)


def preset_name_and_values(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data[:4] == b"CcnK" and data[8:12] == b"FxCk" and data[16:20] == b"VxTe", f"{path}: not a program of the plug-in")
    count = struct.unpack(">i", data[24:28])[0]
    return data[28:56].rstrip(b"\0").decode(), struct.unpack(f">{count}f", data[56:56 + 4 * count])


def command_line_options(report):
    """The parameter options of the vorix-render line the report prints."""
    lines = report.splitlines()
    line = lines[lines.index("The same settings in vorix-render:") + 1].split()
    return line[line.index("notes.mid") + 1:]


def end_to_end(paths, folder):
    audio, truth = os.path.join(folder, "snare.wav"), os.path.join(folder, "snare-strokes.csv")
    run([paths.pattern, "-o", audio, "--seconds", "30", "--rudiments", "--dynamics", "30", "--peak", "-1",
         "--strokes", truth, *SNARE])
    preset, plot = os.path.join(folder, "snare.fxp"), os.path.join(folder, "snare.png")
    arguments = [audio, "-o", preset, "--plot", plot, "--name", "Pearl snare"]
    result = fit(paths, *arguments)
    if paths.wine:
        compare_with_linux(paths, result, arguments, [preset, plot])
        check(f" {shell_word(audio, True)} -o notes.mid" in result.stdout,
              "the printed command line does not quote the input as Windows reads it")
    report = result.stdout
    for text in ("Strokes found:", "start values", "fitted settings", "rank correlation", "P.SCAN", "vorix-render"):
        check(text in report, f"the report has no '{text}':\n{report}")
    name, values = preset_name_and_values(preset)
    check(name == "Pearl snare" and len(values) == 25, f"the preset holds {name!r} and {len(values)} values")

    fitted = render_notes(paths, audio, "--preset", preset)
    printed = render_notes(paths, audio, *command_line_options(report))
    check(fitted["notes"] == printed["notes"], "the preset and the printed command line send different notes")
    start = render_notes(paths, audio)
    fitted_score, start_score = (f_score(paths, folder, truth, document, 44100) for document in (fitted, start))
    print(f"ok   snare groove: F {start_score['f']:.3f} at the start values, {fitted_score['f']:.3f} fitted, "
          f"rank correlation {fitted_score['rank_correlation']:.3f}, {fitted_score['doubles']} doubles")
    check(fitted_score["f"] >= 0.85 and fitted_score["f"] >= start_score["f"] + 0.2,
          f"the fit reaches F {fitted_score['f']:.3f} (start values {start_score['f']:.3f})")
    check(fitted_score["rank_correlation"] >= 0.9 and fitted_score["doubles"] <= 3,
          f"fitted velocities follow the strokes with {fitted_score['rank_correlation']:.3f}, {fitted_score['doubles']} doubles")
    velocities = [note["velocity"] for note in fitted["notes"]]
    check(min(velocities) < 40 and max(velocities) >= 120, f"the velocities span only {min(velocities)}..{max(velocities)}")
    with open(plot, "rb") as f:
        check(f.read(8) == b"\x89PNG\r\n\x1a\n", "the plot is not a PNG")

    capped = os.path.join(folder, "capped.fxp")
    arguments = [audio, "-o", capped, "--max-latency", "1.5", "--seconds", "15"]
    result = fit(paths, *arguments)
    if paths.wine:
        compare_with_linux(paths, result, arguments, [capped])
    pscan = preset_name_and_values(capped)[1][9] * 512
    check(pscan <= 66, f"--max-latency 1.5 gave a peak-scan time of {pscan} samples")
    print(f"ok   the report, the preset read back, the printed command line, the name, the plot; "
          f"--max-latency 1.5 gives P.SCAN {pscan:g}")
    if paths.reference:
        write_reference(paths, folder, audio, preset, capped)


def write_reference(paths, folder, audio, *presets):
    """The presets the Windows builds load into their DLLs, each beside the program the Linux module
    holds once vorix-render has loaded it (its --save-preset), and a bank of both."""
    shutil.rmtree(paths.reference, ignore_errors=True)
    os.makedirs(paths.reference)
    manifest = []
    programs = []
    for preset in presets:
        name = os.path.basename(preset)
        shutil.copy(preset, os.path.join(paths.reference, name))
        loaded = name.replace(".fxp", "-loaded.fxp")
        run([paths.render, "--module", paths.module, "--no-progress", audio, "--preset", preset, "--save-preset",
             os.path.join(paths.reference, loaded)])
        manifest.append(f"{name} 0 {loaded}")
        with open(preset, "rb") as f:
            programs.append(f.read())
    body = b"FxBk" + struct.pack(">i", 2) + b"VxTe" + struct.pack(">iii", 2, len(programs), 0) + bytes(124)
    body += b"".join(programs)
    with open(os.path.join(paths.reference, "both.fxb"), "wb") as f:
        f.write(b"CcnK" + struct.pack(">I", len(body)) + body)
    for program in range(1, len(programs) + 1):
        loaded = f"both-{program}-loaded.fxp"
        run([paths.render, "--module", paths.module, "--no-progress", audio, "--preset",
             os.path.join(paths.reference, "both.fxb"), "--program", str(program), "--save-preset",
             os.path.join(paths.reference, loaded)])
        manifest.append(f"both.fxb {program} {loaded}")
    with open(os.path.join(paths.reference, "presets.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")
    print(f"ok   {len(manifest)} presets for the Windows builds in {paths.reference}")


def errors(paths, folder):
    out = os.path.join(folder, "out")
    os.mkdir(out)
    preset = os.path.join(out, "x.fxp")
    silence = os.path.join(folder, "silence.wav")
    run([paths.pattern, "-o", silence, "--seconds", "12", "--every", "100"])  # no stroke in 12 s
    one = os.path.join(folder, "one.wav")
    run([paths.pattern, "-o", one, "--seconds", "12", "--every", "12"])
    hum = os.path.join(folder, "hum.wav")
    run([paths.pattern, "-o", hum, "--seconds", "12", "--every", "100", "--hum", "50:-20", "--noise", "-50"])
    stereo = os.path.join(folder, "stereo.wav")
    run([paths.pattern, "-o", stereo, "--seconds", "12", "--channels", "2"])
    three = os.path.join(folder, "three strokes.csv")
    with open(three, "w") as f:
        f.write("sample,strength\n44100,0.5\n88200,0.7\n132300,0.9\n")
    cases = [
        ("silence", [silence, "-o", preset], "is silent"),
        ("hum and noise, no strokes", [hum, "-o", preset], "only 0 strokes found"),
        ("one stroke", [one, "-o", preset], "only 1 stroke found"),
        ("no such channel", [stereo, "-o", preset, "--channel", "3"], "there is no channel 3"),
        ("missing input", [os.path.join(folder, "none.wav"), "-o", preset], "No such file"),
        ("three strokes given", [stereo, "-o", preset, "--strokes", three], "only 3 strokes found"),
        ("stroke table missing", [stereo, "-o", preset, "--strokes", os.path.join(folder, "none.csv")], "No such file"),
        ("preset folder missing", [stereo, "-o", os.path.join(out, "no", "x.fxp")], "No such file"),
        ("module missing", [stereo, "-o", preset, "--module", os.path.join(folder, "none.so")], "cannot load the module"),
        ("name too long", [stereo, "-o", preset, "--name", "x" * 24], "--name holds 24 characters"),
        ("no preset", [stereo], "no preset file to write"),
    ]
    inputs = sorted(os.listdir(folder))
    for name, arguments, reason in cases:
        module = [] if "--module" in arguments else ["--module", paths.module]
        result = run(tool(paths, [paths.fit, *module, "--no-progress", *arguments]), expect_success=False)
        lines = result.stderr.splitlines()
        check(result.returncode != 0, f"{name}: exit status 0")
        check(len(lines) == 1 and lines[0].startswith("vorix-fit: ") and reason in lines[0],
              f"{name}: expected one line about '{reason}', got {result.stderr!r}")
        check(os.listdir(out) == [] and sorted(os.listdir(folder)) == inputs, f"{name}: left files behind")
        if paths.wine:
            linux = linux_fit(paths, *arguments, expect_success=False)
            ours, theirs = as_on_linux(result.stderr, [a for a in arguments if a.startswith("/")]), linux.stderr
            if "--module" in arguments:
                # Past the module's path, each system's loader gives its own reason in its own words.
                loader = f": cannot load {arguments[arguments.index('--module') + 1]}: "
                ours, theirs = (text[:text.find(loader) + len(loader)] for text in (ours, theirs))
            check(linux.returncode == result.returncode and ours == theirs,
                  f"{name}: {ours!r} ({result.returncode}), where the Linux build says {theirs!r} ({linux.returncode})")
        print(f"ok   {name}: {lines[0]}")

    clipped = os.path.join(folder, "clipped.wav")
    run([paths.pattern, "-o", clipped, "--seconds", "20", "--dynamics", "24", "--peak", "8"])
    arguments = [clipped, "-o", preset, "--seconds", "20"]
    result = fit(paths, *arguments)
    check("Warning:" in result.stdout and "clipped" in result.stdout, f"no warning about clipping:\n{result.stdout}")
    check(os.path.exists(preset), "a clipped recording gave no preset")
    if paths.wine:
        compare_with_linux(paths, result, arguments, [preset])
    print("ok   clipped recording: fitted, with a warning")


def long_file(paths, folder):
    seconds, rate = 3600, 11025
    audio = os.path.join(folder, "hour.flac")
    run([paths.pattern, "-o", audio, "--rate", str(rate), "--seconds", str(seconds), "--every", "0.5"])
    preset = os.path.join(folder, "hour.fxp")
    # Two threads, as on a small machine; freed memory that the address sanitizer holds back to catch
    # late uses is kept small, so that the sanitizer build measures the tool's own needs too.
    environment = dict(os.environ, ASAN_OPTIONS="quarantine_size_mb=16")
    process = subprocess.Popen([paths.fit, "--module", paths.module, "--no-progress", audio, "-o", preset,
                                "--seconds", "30", "--threads", "2"], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, env=environment)
    _, status, usage = os.wait4(process.pid, 0)
    report, problems = process.stdout.read(), process.stderr.read()
    check(os.waitstatus_to_exitcode(status) == 0, f"the hour failed: {problems}")
    check("30.0 s analysed, the first of 3600.0 s" in report, f"the report does not say what was analysed:\n{report}")
    peak = usage.ru_maxrss * 1024
    bound = 96 * 1024 * 1024
    check(peak < bound, f"peak memory {peak / 2**20:.1f} MiB is above {bound / 2**20:.0f} MiB")
    print(f"ok   an hour at {rate} Hz: the first 30 s fitted, peak memory {peak / 2**20:.1f} MiB "
          f"(the hour would be {seconds * rate * 4 / 2**20:.0f} MiB as float samples)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("fit", "render", "pattern", "score", "module"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--reference")
    parser.add_argument("--wine", nargs=2, metavar=("RUNNER", "PREFIX"))
    parser.add_argument("--linux-build")
    parser.add_argument("check", choices=("end-to-end", "errors", "long"))
    paths = parser.parse_args()
    if not paths.wine and not paths.reference:
        parser.error("the Linux build's tests need --reference")
    if paths.wine and not paths.linux_build:
        parser.error("--wine needs --linux-build")
    checks = {"end-to-end": end_to_end, "errors": errors, "long": long_file}
    return run_check(checks[paths.check], paths, "vorix-fit test ö λ-")


if __name__ == "__main__":
    sys.exit(main())
