#!/usr/bin/python3
"""How well vorix-fit's settings detect strokes, against exact truth.

Makes recordings with vorix-pattern from the recorded drums of hydrogen-drumkits (snares, kicks and
toms of every kit with several layers per drum; grooves with ghost notes, rolls, flams and a wide
dynamic range; bleed of other drums, noise, mains hum, a piezo-like pickup; 44100, 48000 and
96000 Hz), knowing where every stroke is and how hard it was played. For each it scores with
vorix-score the notes vorix-render sends at the module's start values and with the settings
vorix-fit works out. The best F of any setting comes from vorix-fit given the true strokes instead
of finding them itself: the best F of all the programs it then tries (scored against the truth),
which is how far the plug-in's own detection can get on that recording.

  bench/fit_quality.py [--build build/native] [--folder DIR] [--seconds 60] [--threads 8] [--only NAME]

Prints one row per recording and the totals, as a Markdown table.
"""
import json
import os
import re
import sys

from recorded_drums import KITS, arguments_of, numbered, pearl, run

def forzee(drum):
    return [f"{KITS}/ForzeeStereo/{drum}-{n}.wav" for n in range(5)]


SNARES = {
    "Black Pearl snare": pearl("Snare"),
    "BJA Pacific snare": numbered("BJA_Pacific", "SN_", range(1, 9), "aiff"),
    "Millo 2 rock snare": numbered("Millo_MultiLayered2", "rsnare_", range(1, 6), "flac"),
    "Millo 3 snare": numbered("Millo_MultiLayered3", "sd_", [1, 2, 3, 4, 5, 6, 8], "flac"),
    "Forzee snare": forzee("Snare"),
}
KICKS = {
    "Black Pearl kick": pearl("Kick"),
    "BJA Pacific kick": numbered("BJA_Pacific", "BD_", range(1, 9), "aiff"),
    "Millo 2 kick": numbered("Millo_MultiLayered2", "bd_", range(1, 6), "flac"),
    "Millo 3 kick": numbered("Millo_MultiLayered3", "bd_", range(1, 5), "flac"),
    "Forzee kick": forzee("Kick"),
}
TOMS = {
    "Black Pearl tom": pearl("Tom1"),
    "Black Pearl floor tom": pearl("TomFloor"),
    "BJA Pacific tom": numbered("BJA_Pacific", "TM_", range(1, 9), "aiff"),
    "Millo 2 tom": numbered("Millo_MultiLayered2", "tom_", range(1, 5), "flac"),
    "Millo 3 tom": numbered("Millo_MultiLayered3", "t1_", range(1, 4), "flac"),
    "Forzee tom": forzee("TomHigh"),
}
RATES = (44100, 48000, 96000)
GROOVE = ["--dynamics", "30", "--peak", "-1"]


def recordings():
    """(kind, name, vorix-pattern options, layers)."""
    result = []
    for i, (name, layers) in enumerate(SNARES.items()):
        result.append(("snare", name, GROOVE + ["--rudiments", "--rate", str(RATES[i % 3])], layers))
    for i, (name, layers) in enumerate(KICKS.items()):
        result.append(("kick", name, GROOVE + ["--rate", str(RATES[(i + 1) % 3])], layers))
    for i, (name, layers) in enumerate(TOMS.items()):
        result.append(("tom", name, GROOVE + ["--rudiments", "--rate", str(RATES[(i + 2) % 3])], layers))
    bleed = lambda layers, level: [a for layer in layers for a in ("--bleed", layer)] + ["--bleed-level", level]
    result += [
        ("snare, bleed", "Black Pearl snare, kick bleed", GROOVE + ["--rudiments", *bleed(pearl("Kick"), "-12")], pearl("Snare")),
        ("snare, bleed", "Black Pearl snare, tom bleed", GROOVE + ["--rudiments", "--rate", "48000", *bleed(pearl("Tom1"), "-12")], pearl("Snare")),
        ("kick, bleed", "Black Pearl kick, snare bleed", GROOVE + [*bleed(pearl("Snare"), "-12")], pearl("Kick")),
        ("tom, bleed", "BJA Pacific tom, snare bleed", GROOVE + ["--rudiments", *bleed(SNARES["BJA Pacific snare"], "-12")], TOMS["BJA Pacific tom"]),
        ("snare, noise and hum", "Black Pearl snare, noise, 50 Hz hum", GROOVE + ["--rudiments", "--noise", "-50", "--hum", "50:-40"], pearl("Snare")),
        ("kick, hum", "Millo 2 kick, 60 Hz hum", GROOVE + ["--rate", "48000", "--hum", "60:-36"], KICKS["Millo 2 kick"]),
        ("snare, wide range", "BJA Pacific snare, 42 dB range", ["--dynamics", "42", "--peak", "-1", "--rudiments"], SNARES["BJA Pacific snare"]),
        ("piezo", "piezo pad", GROOVE + ["--rudiments", "--piezo"], []),
        ("piezo", "piezo pad, noise and hum", GROOVE + ["--rudiments", "--piezo", "--rate", "96000", "--noise", "-45", "--hum", "50:-35"], []),
    ]
    return result


def score(paths, truth, bleed, notes, rate, pscan):
    command = [paths.score, "--strokes", truth, "--notes", notes, "--rate", str(rate), "--pscan", str(pscan), "--json"]
    if bleed:
        command += ["--bleed", bleed]
    return json.loads(run(command))


def render_and_score(paths, audio, truth, bleed, rate, tag, preset=None):
    notes, report = audio[:-4] + f"-{tag}.csv", audio[:-4] + f"-{tag}.json"
    run([paths.render, audio, "--no-progress", "--csv", notes, "--json", report] + (["--preset", preset] if preset else []))
    with open(report) as f:
        pscan = json.load(f)["parameters"]["pscan"]
    result = score(paths, truth, bleed, notes, rate, pscan)
    result["pscan"] = pscan
    return result


def evaluate(paths, folder, entry, seconds, threads):
    kind, name, options, layers = entry
    stem = os.path.join(folder, name.replace(" ", "-").replace(",", ""))
    audio, truth = stem + ".wav", stem + "-strokes.csv"
    bleed = stem + "-bleed.csv" if "--bleed" in options else None
    rate = int(options[options.index("--rate") + 1]) if "--rate" in options else 44100
    run([paths.pattern, "-o", audio, "--seconds", str(seconds), "--strokes", truth] +
        (["--bleed-strokes", bleed] if bleed else []) + options + layers)
    row = {"kind": kind, "name": name, "rate": rate}
    row["start"] = render_and_score(paths, audio, truth, bleed, rate, "start")
    for tag, extra in (("fitted", []), ("best", ["--strokes", truth])):
        preset = f"{stem}-{tag}.fxp"
        report = run([paths.fit, audio, "-o", preset, "--no-progress", "--threads", str(threads)] + extra)
        row[tag] = render_and_score(paths, audio, truth, bleed, rate, tag, preset)
    # Given the true strokes, vorix-fit scores every program it tries against them: the best F of any.
    tried = float(re.search(r"the best reached F ([0-9.]+)", report).group(1))
    row["best_any"] = max(tried, row["best"]["f"], row["fitted"]["f"])
    return row


def totals(rows, tag):
    strokes = sum(r[tag]["strokes"] for r in rows)
    notes = sum(r[tag]["notes"] for r in rows)
    matched = sum(r[tag]["matched"] for r in rows)
    precision, recall = matched / max(notes, 1), matched / max(strokes, 1)
    f = 2 * precision * recall / max(precision + recall, 1e-9)
    doubles = 100.0 * sum(r[tag]["doubles"] for r in rows) / max(strokes, 1)
    rho = min(r[tag]["rank_correlation"] for r in rows)
    mean_rho = sum(r[tag]["rank_correlation"] for r in rows) / len(rows)
    return f, doubles, rho, mean_rho


def print_table(rows):
    print("| recording | Hz | strokes | F start values | F fitted | best F of any setting | doubles per 100, fitted | "
          "notes on bleed, fitted | velocity rank correlation, fitted | P.SCAN fitted |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        s, f = r["start"], r["fitted"]
        print(f"| {r['name']} | {r['rate']} | {f['strokes']} | {s['f']:.3f} | {f['f']:.3f} | {r['best_any']:.3f} | "
              f"{100.0 * f['doubles'] / max(f['strokes'], 1):.1f} | {f['on_bleed']} | {f['rank_correlation']:.3f} | {f['pscan']:g} |")
    for tag in ("start", "fitted", "best"):
        f, doubles, rho, mean_rho = totals(rows, tag)
        print(f"\n{tag}: F over all strokes {f:.3f}, doubles per 100 strokes {doubles:.2f}, "
              f"rank correlation {mean_rho:.3f} on average, {rho:.3f} at the lowest")
    reached = sum(1 for r in rows if r["fitted"]["f"] >= 0.9 or r["fitted"]["f"] >= r["best_any"] - 0.03)
    print(f"\nrecordings fitted to F 0.90 or within 0.03 of the best any setting reached: {reached} of {len(rows)}")


def main():
    arguments, paths = arguments_of(
        __doc__, 60, lambda parser: parser.add_argument("--only", help="only recordings whose name holds this text"))
    folder = arguments.folder or os.path.join(arguments.build, "fit-quality")
    os.makedirs(folder, exist_ok=True)
    rows = []
    for entry in recordings():
        if arguments.only and arguments.only not in entry[1]:
            continue
        rows.append(evaluate(paths, folder, entry, arguments.seconds, arguments.threads))
        r = rows[-1]
        print(f"{r['name']}: F start {r['start']['f']:.3f}, fitted {r['fitted']['f']:.3f}, best {r['best']['f']:.3f}",
              file=sys.stderr)
    with open(os.path.join(folder, "results.json"), "w") as f:
        json.dump(rows, f, indent=1)
    print_table(rows)


if __name__ == "__main__":
    main()
