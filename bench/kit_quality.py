#!/usr/bin/python3
"""vorix-render on whole kits, against exact truth: notes, bleed and onsets per drum.

Makes multitracks with vorix-pattern --track from the recorded drums of hydrogen-drumkits: a kick,
a snare and toms, each on its own channel with every other drum's bleed 12 to 20 dB down and up to
1.5 ms late, grooves with ghost notes, rolls, flams and a 30 dB range, knowing where every stroke
of every drum begins. Each channel gets its settings from vorix-fit, then the whole kit is rendered
in one run four ways (--align live or onset, without and with --bleed-guard) and every drum's notes
are scored with vorix-score --drum: F, doubles, notes on the other drums' bleed, and how far the
matched notes lie from their strokes' onsets.

  bench/kit_quality.py [--build build/native] [--folder DIR] [--seconds 120] [--threads 8] [--guard 9]

Prints one row per drum and the onset offsets over all drums, as Markdown.
"""
import csv
import json
import os
import sys

from recorded_drums import arguments_of, numbered, pearl, run

# name, sample rate, tracks: (drum, layers)
SESSIONS = [
    ("Black Pearl", 44100, [("kick", pearl("Kick")), ("snare", pearl("Snare")), ("tom", pearl("Tom1")),
                            ("floor-tom", pearl("TomFloor"))]),
    ("BJA Pacific", 48000, [("kick", numbered("BJA_Pacific", "BD_", range(1, 9), "aiff")),
                            ("snare", numbered("BJA_Pacific", "SN_", range(1, 9), "aiff")),
                            ("tom", numbered("BJA_Pacific", "TM_", range(1, 9), "aiff"))]),
    ("Millo 3", 96000, [("kick", numbered("Millo_MultiLayered3", "bd_", range(1, 5), "flac")),
                        ("snare", numbered("Millo_MultiLayered3", "sd_", [1, 2, 3, 4, 5, 6, 8], "flac")),
                        ("tom", numbered("Millo_MultiLayered3", "t1_", range(1, 4), "flac")),
                        ("floor-tom", numbered("Millo_MultiLayered3", "ft_", range(1, 4), "flac"))]),
]
NOTES = {"kick": 36, "snare": 38, "tom": 45, "floor-tom": 41}
WAYS = [("live", False), ("live", True), ("onset", False), ("onset", True)]


def make_session(paths, folder, name, rate, tracks, seconds):
    stem = os.path.join(folder, name.replace(" ", "-"))
    audio, truth = stem + ".wav", stem + "-strokes.csv"
    command = [paths.pattern, "-o", audio, "--rate", str(rate), "--seconds", str(seconds), "--strokes", truth,
               "--dynamics", "30", "--peak", "-1", "--rudiments", "--kit-bleed", "-20:-12"]
    for drum, layers in tracks:
        command += ["--track", drum, *layers]
    run(command)
    return stem, audio, truth


def fit_presets(paths, stem, audio, tracks, threads):
    presets = []
    for channel, (drum, _) in enumerate(tracks, start=1):
        preset = f"{stem}-{drum}.fxp"
        run([paths.fit, audio, "--channel", str(channel), "-o", preset, "--no-progress", "--threads", str(threads)])
        presets.append(preset)
    return presets


def render_kit(paths, stem, audio, tracks, presets, alignment, guard, decibels):
    tag = f"{alignment}{'-guard' if guard else ''}"
    notes, report = f"{stem}-{tag}.csv", f"{stem}-{tag}.json"
    command = [paths.render, audio, "--no-progress", "--csv", notes, "--json", report, "--align", alignment]
    for channel, ((drum, _), preset) in enumerate(zip(tracks, presets), start=1):
        command += ["--drum", f"{drum}={channel},preset={preset},note={NOTES[drum]}"]
    if guard:
        command += ["--bleed-guard", str(decibels)]
    run(command)
    with open(report) as f:
        pscans = {d["name"]: d["parameters"]["pscan"] for d in json.load(f)["drums"]}
    return notes, pscans


def evaluate(paths, folder, session, seconds, threads, decibels):
    name, rate, tracks = session
    stem, audio, truth = make_session(paths, folder, name, rate, tracks, seconds)
    presets = fit_presets(paths, stem, audio, tracks, threads)
    rows = {drum: {"session": name, "drum": drum, "rate": rate} for drum, _ in tracks}
    for alignment, guard in WAYS:
        notes, pscans = render_kit(paths, stem, audio, tracks, presets, alignment, guard, decibels)
        for drum, _ in tracks:
            latency = pscans[drum] if alignment == "live" else 0
            score = json.loads(run([paths.score, "--strokes", truth, "--notes", notes, "--drum", drum, "--rate",
                                    str(rate), "--pscan", str(latency), "--json"]))
            score["pscan"] = pscans[drum]
            rows[drum][f"{alignment}{'-guard' if guard else ''}"] = score
        for drum, _ in tracks:
            rows[drum].setdefault("tables", {})[f"{alignment}{'-guard' if guard else ''}"] = notes
    return list(rows.values()), truth


def print_table(rows, decibels):
    print(f"| session | Hz | drum | strokes | P.SCAN | F | F, guard {decibels} dB | doubles per 100 | notes on bleed | "
          f"notes on bleed, guard | onset offset live: median, 95 % within | with --align onset |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        plain, guarded, aligned = r["live"], r["live-guard"], r["onset-guard"]
        print(f"| {r['session']} | {r['rate']} | {r['drum']} | {plain['strokes']} | {plain['pscan']:g} | {plain['f']:.3f} | "
              f"{guarded['f']:.3f} | {100.0 * plain['doubles'] / max(plain['strokes'], 1):.1f} | {plain['on_bleed']} | "
              f"{guarded['on_bleed']} | {plain['offset_median_ms']:.2f} ms, {plain['offset_95_ms']:.2f} ms | "
              f"{aligned['offset_median_ms']:.2f} ms, {aligned['offset_95_ms']:.2f} ms |")


def pooled_offsets(paths, rows, truths, way):
    """Median and 95th percentile of |offset| over every matched note of every drum, in ms."""
    distances, signed = [], []
    for r in rows:
        truth, rate = truths[r["session"]], r["rate"]
        with open(truth) as f:
            strokes = [(int(s["sample"]), int(s["onset"])) for s in csv.DictReader(f) if s["drum"] == r["drum"]]
        with open(r["tables"][way]) as f:
            notes = [int(n["sample"]) for n in csv.DictReader(f) if n["drum"] == r["drum"]]
        latency = round(r[way]["pscan"] * rate / 44100) if way.startswith("live") else 0
        # The matching vorix-score does: in time order, the earliest free stroke whose window holds the note.
        free, taken = 0, set()
        for note in notes:
            at = note - latency
            for i in range(free, len(strokes)):
                if strokes[i][0] + 0.025 * rate < at:
                    free = i + 1
                    continue
                if strokes[i][0] - 0.005 * rate > at:
                    break
                if i not in taken:
                    taken.add(i)
                    offset = (note - strokes[i][1]) * 1000.0 / rate
                    signed.append(offset)
                    distances.append(abs(offset))
                    break
    distances.sort()
    signed.sort()
    within = sum(1 for d in distances if d <= 1.0) / len(distances)
    return len(distances), signed[len(signed) // 2], distances[int(0.95 * len(distances)) - 1], within


def main():
    arguments, paths = arguments_of(__doc__, 120, lambda parser: parser.add_argument("--guard", type=float, default=9))
    folder = arguments.folder or os.path.join(arguments.build, "kit-quality")
    os.makedirs(folder, exist_ok=True)
    rows, truths = [], {}
    for session in SESSIONS:
        session_rows, truth = evaluate(paths, folder, session, arguments.seconds, arguments.threads, arguments.guard)
        rows += session_rows
        truths[session[0]] = truth
        print(f"{session[0]}: done", file=sys.stderr)
    with open(os.path.join(folder, "results.json"), "w") as f:
        json.dump(rows, f, indent=1)
    print_table(rows, arguments.guard)
    print()
    for way in ("live", "live-guard", "onset", "onset-guard"):
        count, median, within95, share = pooled_offsets(paths, rows, truths, way)
        print(f"{way}: {count} matched notes, offset from the onset median {median:.3f} ms, 95 % within "
              f"{within95:.3f} ms, {100 * share:.1f} % within 1 ms")


if __name__ == "__main__":
    main()
