#!/usr/bin/python3
"""vorix-render through its command line, against the module hosted directly by render_reference.

  render_test.py PATHS end-to-end   the MIDI file (read back with mido) and the note tables equal the
                                    messages the module handed its host, to the sample, at several
                                    rates, formats and settings; the monitor and the plot
                                    and preset files saved, loaded, and picked from a bank
  render_test.py PATHS errors       every error a user can act on: one line, a failing status and no
                                    file left behind
  render_test.py PATHS long         an hour of audio in bounded memory
  render_test.py PATHS interrupt    a run stopped by a signal leaves none of its outputs
  render_test.py PATHS kit          several drums at once (--drum): the format 1 file read back with
                                    mido, each drum's notes as the module sent them and as that drum
                                    rendered alone, one multichannel file or several, --align onset
                                    against the strokes' exact onsets, the bleed guard's report, and
                                    every error of a kit's command line

PATHS: --render TOOL --pattern TOOL --reference TOOL --module MODULE, for the Windows build with
  --wine RUNNER PREFIX (the tools run under wine, given their paths in Windows' form) and
  --linux-build FOLDER (the Linux build's vorix-pattern and vorix-render must write the same bytes)
The files live in a folder whose name has a space and letters beyond ASCII.
"""
import argparse
import csv
import json
import os
import struct
import subprocess
import sys
import signal
import time
import wave

import mido

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "support"))
from tool_runs import check, run, run_check, under_wine  # noqa: E402

KIT = "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
SNARE_LAYERS = [f"{KIT}/PearlSnare-{level}.wav" for level in ("Softest", "Soft", "Med", "Hard", "Hardest")]
# Parameter indices of the module, for render_reference.
INDEX = {"note": 1, "chan": 2, "length": 3, "thresh": 8, "pscan": 9, "curve": 24, "masktime": 23}


def tool(paths, command):
    """A command of the tools under test: as it is, or under wine with its paths in Windows' form."""
    return under_wine(paths.wine, command)


def tool_path(paths, path):
    """A path inside another word of a tool's command line (a drum's SOURCE or preset), in the
    form the tool reads it."""
    return tool(paths, [path])[-1]


def linux_tool(paths, name):
    return os.path.join(paths.linux_build, "tools", name, name)


def linux_twin(path):
    """Where the Linux build writes what the Windows build wrote to `path`."""
    return os.path.join(os.path.dirname(path), "linux-" + os.path.basename(path))


def same_bytes(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        return a.read() == b.read()


def make_pattern(paths, path, *options, layers=()):
    run(tool(paths, [paths.pattern, "-o", path, *options, *layers]))
    # From recorded layers the pattern is the Linux build's to the bit; a made-up stroke is not, as
    # it comes from the C library's sin and exp, and FLAC's encoder may choose other predictors on
    # another processor's code path (the samples are the same).
    if paths.linux_build and layers and not path.endswith(".flac"):
        twin = linux_twin(path)
        run([linux_tool(paths, "vorix-pattern"), "-o", twin, *options, *layers])
        check(same_bytes(path, twin), f"{path}: other bytes than the Linux vorix-pattern writes")
        os.remove(twin)


def render(paths, *arguments):
    return run(tool(paths, [paths.render, "--module", paths.module, "--no-progress", *arguments]))


def reference_events(paths, audio, channel=1, settings=None):
    pairs = [f"{INDEX[name]}={value}" for name, value in (settings or {}).items()]
    lines = run(tool(paths, [paths.reference, paths.module, audio, str(channel), *pairs])).stdout.split()
    numbers = [int(n) for n in lines]
    return [tuple(numbers[i:i + 4]) for i in range(0, len(numbers), 4)]


def midi_file_events(path, sample_rate):
    """(sample, status, data1, data2) of every channel message, read back with mido."""
    midi = mido.MidiFile(path)
    check(midi.type == 0 and len(midi.tracks) == 1, f"{path}: not a one-track format 0 file")
    tempo, tick, events = None, 0, []
    for message in midi.tracks[0]:
        tick += message.time
        if message.type == "set_tempo":
            tempo = message.tempo
        elif not message.is_meta:
            check(tempo is not None, f"{path}: a note before the tempo")
            events.append((tick, *message.bytes()))
    check(tempo is not None and midi.ticks_per_beat * 1000000 == tempo * sample_rate,
          f"{path}: {midi.ticks_per_beat} ticks per quarter at {tempo} us is not one tick per sample at {sample_rate} Hz")
    return events


def notes_of(events):
    """Each note-on with its note-off: the first later one of its channel and note not yet taken."""
    notes, taken = [], set()
    for i, (sample, status, note, velocity) in enumerate(events):
        if status & 0xF0 == 0x90:
            off = next((j for j in range(i + 1, len(events)) if j not in taken
                        and events[j][1] == 0x80 | (status & 0x0F) and events[j][2] == note), None)
            check(off is not None, f"note-on at {sample} without its note-off")
            taken.add(off)
            notes.append((sample, note, (status & 0x0F) + 1, velocity, events[off][0]))
    return notes


def table_notes(rows):
    return [(int(r["sample"]), int(r["note"]), int(r["channel"]), int(r["velocity"]), int(r["off_sample"]))
            for r in rows]


def float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data[:4] == b"RIFF" and data[8:12] == b"WAVE", f"{path}: not a WAV file")
    position, fmt, samples = 12, None, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            samples = struct.unpack(f"<{size // 4}f", body)
        position += 8 + size + (size & 1)
    check(fmt is not None and fmt[0] == 3 and fmt[1] == 1 and fmt[5] == 32, f"{path}: not mono 32-bit float")
    return fmt[2], samples


def pcm16_wav(path):
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
    return [v / 32768.0 for v in struct.unpack(f"<{len(frames) // 2}h", frames)]


def compare_run(paths, folder, name, audio, sample_rate, channel=1, settings=None, least_notes=1):
    """Renders `audio` and checks the MIDI file and both tables against the directly hosted module."""
    midi, table, report = (os.path.join(folder, f"{name}.{ext}") for ext in ("mid", "csv", "json"))
    options = [f"--{key}={value}" for key, value in (settings or {}).items()] + ["--channel", str(channel)]
    render(paths, audio, "-o", midi, "--csv", table, "--json", report, *options)
    sent = reference_events(paths, audio, channel, settings)
    in_time_order = sorted(sent, key=lambda event: event[0])  # stable: ties keep the order sent
    check(midi_file_events(midi, sample_rate) == in_time_order, f"{name}: the MIDI file differs from what the module sent")
    expected = notes_of(sent)
    check(len(expected) >= least_notes, f"{name}: only {len(expected)} notes; the check proves little")
    with open(table) as f:
        check(table_notes(csv.DictReader(f)) == expected, f"{name}: the CSV table differs from what the module sent")
    with open(report) as f:
        document = json.load(f)
    check(document["sample_rate"] == sample_rate and table_notes(document["notes"]) == expected,
          f"{name}: the JSON table differs from what the module sent")
    for row in document["notes"]:
        check(abs(row["time_s"] - row["sample"] / sample_rate) < 1e-6, f"{name}: time_s and sample disagree")
        check(row["raw_min"] <= row["raw_max"] and row["raw_min"] >= 0, f"{name}: no raw velocity range")
    print(f"ok   {name}: {len(expected)} notes equal the module's messages")
    if paths.linux_build:
        compare_with_linux(paths, name, audio, options, (midi, table, report))
    return expected


def compare_with_linux(paths, name, audio, options, outputs):
    """The Linux build's vorix-render, on the same input, writes the same MIDI file and tables byte
    for byte; only the input's path in the JSON table is another."""
    twins = [linux_twin(path) for path in outputs]
    run([linux_tool(paths, "vorix-render"), "--no-progress", audio, "-o", twins[0], "--csv", twins[1],
         "--json", twins[2], *options])
    for ours, theirs in zip(outputs[:2], twins[:2]):
        check(same_bytes(ours, theirs), f"{name}: {os.path.basename(ours)} differs from the Linux build's")
    documents = []
    for path in (outputs[2], twins[2]):
        with open(path) as f:
            documents.append(json.load(f))
            documents[-1].pop("input")
    check(documents[0] == documents[1], f"{name}: the JSON table differs from the Linux build's")
    print(f"ok   {name}: the MIDI file and the tables are the Linux build's, byte for byte")


def end_to_end(paths, folder):
    runs = [
        # name, rate, pattern options, render settings
        ("groove-44100", 44100, ["--rate", "44100"], None),
        ("groove-48000", 48000, ["--rate", "48000", "--seed", "2"], None),
        ("settings-44100", 44100, ["--rate", "44100", "--seed", "3"],
         {"note": 40, "chan": 3, "length": 8, "pscan": 60, "curve": 30, "thresh": 40}),
        ("flac-pcm24-48000", 48000, ["--rate", "48000", "--subtype", "pcm24", "--seed", "4"], None),
        ("aiff-pcm32-44100", 44100, ["--rate", "44100", "--subtype", "pcm32", "--seed", "5"], None),
        ("wav-float-96000", 96000, ["--rate", "96000", "--subtype", "float", "--seed", "6"], None),
    ]
    extension = {"flac": "flac", "aiff": "aiff"}
    for name, rate, pattern, settings in runs:
        audio = os.path.join(folder, f"{name}.{extension.get(name.split('-')[0], 'wav')}")
        make_pattern(paths, audio, "--seconds", "12", *pattern)
        compare_run(paths, folder, name, audio, rate, settings=settings)

    # The trigger on the second of three channels.
    audio = os.path.join(folder, "three-channels.wav")
    make_pattern(paths, audio, "--seconds", "8", "--channels", "3", "--channel", "2", "--subtype", "pcm24")
    compare_run(paths, folder, "channel-2-of-3", audio, 44100, channel=2)
    compare_run(paths, folder, "channel-1-of-3", audio, 44100, channel=1, least_notes=0)
    report = os.path.join(folder, "channel-1-of-3.json")
    with open(report) as f:
        check(json.load(f)["notes"] == [], "the silent channel gave notes")

    if all(os.path.exists(layer) for layer in SNARE_LAYERS):
        audio = os.path.join(folder, "pearl-snare.wav")
        make_pattern(paths, audio, "--seconds", "12", layers=SNARE_LAYERS)
        compare_run(paths, folder, "recorded-snare", audio, 44100)
    else:
        print("skip recorded-snare: hydrogen-drumkits is not installed")

    check_monitor(paths, folder)
    check_standard_output_and_plot(paths, folder)
    check_program(paths, folder)
    check_presets(paths, folder)


def check_monitor(paths, folder):
    audio = os.path.join(folder, "groove-44100.wav")
    raw = os.path.join(folder, "monitor-raw.wav")
    render(paths, audio, "--monitor", raw, "--montrig", "1")
    rate, monitor = float_wav(raw)
    check(rate == 44100 and list(monitor) == pcm16_wav(audio), "the raw monitor is not the input sample for sample")
    muted = os.path.join(folder, "monitor-muted.wav")
    render(paths, audio, "--monitor", muted, "--monmute", "1")
    check(not any(float_wav(muted)[1]), "the muted monitor is not silent")
    conditioned = os.path.join(folder, "monitor-conditioned.wav")
    render(paths, audio, "--monitor", conditioned)
    values = float_wav(conditioned)[1]
    check(any(values) and max(abs(v) for v in values) <= 1.0, "the conditioned monitor is silent or not limited to 1")
    print("ok   monitor: raw, muted and conditioned output")


def check_standard_output_and_plot(paths, folder):
    audio = os.path.join(folder, "groove-44100.wav")
    picture = os.path.join(folder, "plot.png")
    printed = render(paths, audio, "--csv", "-", "--plot", picture, "--plot-width", "900").stdout
    with open(os.path.join(folder, "groove-44100.csv")) as f:
        check(printed == f.read(), "--csv - prints another table than the file holds")
    with open(picture, "rb") as f:
        header = f.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">I", header[16:20])[0] == 900,
          "the plot is not a PNG of the asked width")
    print("ok   --csv - and --plot")


def check_program(paths, folder):
    """The start values hold note 36, every program note 38; parameters given apply over the program."""
    audio = os.path.join(folder, "groove-44100.wav")
    for options, note, channel in (([], 36, 10), (["--program", "1"], 38, 10), (["--program=3", "--chan", "2"], 38, 2)):
        document = json.loads(render(paths, audio, "--json", "-", *options).stdout)
        check(document["parameters"]["note"] == note and document["parameters"]["chan"] == channel,
              f"{options}: the module holds note {document['parameters']['note']}, channel {document['parameters']['chan']}")
        check(document["notes"] and all(n["note"] == note and n["channel"] == channel for n in document["notes"]),
              f"{options}: notes not on note {note}, channel {channel}")
    print("ok   --program and parameters over it")


def preset_program(name, values, plugin_id=b"VxTe"):
    """A VST 2 program file: big-endian header, a 28-byte name, the normalised values."""
    body = b"FxCk" + struct.pack(">i", 1) + plugin_id + struct.pack(">ii", 2, len(values))
    body += name.encode().ljust(28, b"\0") + struct.pack(f">{len(values)}f", *values)
    return b"CcnK" + struct.pack(">I", len(body)) + body


def preset_bank(programs, current=0):
    body = b"FxBk" + struct.pack(">i", 2) + b"VxTe" + struct.pack(">iii", 2, len(programs), current)
    body += bytes(124) + b"".join(programs)
    return b"CcnK" + struct.pack(">I", len(body)) + body


def preset_values(path):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack(">i", data[24:28])[0]
    return data[28:56].rstrip(b"\0").decode(), list(struct.unpack(f">{count}f", data[56:56 + 4 * count]))


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def check_presets(paths, folder):
    """A saved preset gives the same run when loaded; a bank's programs are picked; options apply over it."""
    audio = os.path.join(folder, "groove-44100.wav")
    saved, again = os.path.join(folder, "saved.fxp"), os.path.join(folder, "again.fxp")
    settings = ["--thresh", "35", "--pscan", "80", "--curve", "120", "--type", "1", "--filterhz", "3000"]
    first = json.loads(render(paths, audio, "--json", "-", "--save-preset", saved, *settings).stdout)
    second = json.loads(render(paths, audio, "--json", "-", "--preset", saved, "--save-preset", again).stdout)
    check(second["parameters"] == first["parameters"] and second["notes"] == first["notes"],
          "a saved preset loaded again gives another run")
    with open(saved, "rb") as a, open(again, "rb") as b:
        check(a.read() == b.read(), "a preset saved from a run with that preset differs from it")
    name, values = preset_values(saved)
    check(name == " Duzavure + Vudided " and len(values) == 25 and values[8] == 35 / 256,
          f"the saved preset holds {name!r}, {values}")
    over = json.loads(render(paths, audio, "--json", "-", "--preset", saved, "--thresh", "50").stdout)
    check(over["parameters"]["thresh"] == 50 and over["parameters"]["pscan"] == 80,
          "parameters given after --preset do not apply over it")

    programs = []
    for thresh in (10, 20, 30):
        program = list(values)
        program[8] = thresh / 256
        programs.append(preset_program(f"thresh {thresh}", program))
    bank = os.path.join(folder, "three.fxb")
    write_bytes(bank, preset_bank(programs, current=2))
    for options, thresh in (([], 30), (["--program", "1"], 10), (["--program", "2"], 20)):
        document = json.loads(render(paths, audio, "--json", "-", "--preset", bank, *options).stdout)
        check(document["parameters"]["thresh"] == thresh,
              f"{options}: the bank gave thresh {document['parameters']['thresh']}, not {thresh}")
    named = os.path.join(folder, "named.fxp")
    render(paths, audio, "--preset", bank, "--program", "2", "--save-preset", named)
    check(preset_values(named)[0] == "thresh 20", "a bank program's name is not the module's program name")
    print("ok   --save-preset, --preset, a bank's programs and parameters over a preset")


def bad_presets(folder):
    """Preset files a user may hand vorix-render by mistake, and the reason each must give."""
    good = preset_program("good", [0.5] * 25)
    files = {
        "other-plugin.fxp": (preset_program("other", [0.5] * 25, plugin_id=b"Abcd"), "another plug-in"),
        "truncated.fxp": (good[:100], "truncated"),
        "corrupt.fxp": (good[:60] + struct.pack(">f", float("nan")) + good[64:], "corrupt"),
        "wrong-count.fxp": (preset_program("short", [0.5] * 24), "24 parameters, not 25"),
        "two.fxb": (preset_bank([good, good]), "holds 2 programs, so it has no program 3"),
    }
    cases = []
    for name, (data, reason) in files.items():
        path = os.path.join(folder, name)
        write_bytes(path, data)
        options = ["--preset", path] + (["--program", "3"] if name.endswith(".fxb") else [])
        cases.append((f"preset {name}", options, reason))
    cases.append(("preset missing", ["--preset", os.path.join(folder, "none.fxp")], "cannot read the preset"))
    return cases


def leftovers(folder, keep):
    return sorted(set(os.listdir(folder)) - set(keep))


def expect_failures(paths, folder, out, cases):
    """Each case fails with one line holding its reason, and leaves nothing in `out` or `folder`."""
    inputs = os.listdir(folder)
    for name, arguments, reason in cases:
        module = [] if "--module" in arguments else ["--module", paths.module]
        result = run(tool(paths, [paths.render, *module, *arguments]), expect_success=False)
        lines = result.stderr.splitlines()
        check(result.returncode != 0, f"{name}: exit status 0")
        check(len(lines) == 1 and lines[0].startswith("vorix-render: ") and reason in lines[0],
              f"{name}: expected one line about '{reason}', got {result.stderr!r}")
        check(os.listdir(out) == [] and leftovers(folder, inputs) == [], f"{name}: left {os.listdir(out)} behind")
        print(f"ok   {name}: {lines[0]}")


def errors(paths, folder):
    audio = os.path.join(folder, "in.wav")
    make_pattern(paths, audio, "--seconds", "2")
    text = os.path.join(folder, "notes.txt")
    with open(text, "w") as f:
        f.write("not audio at all\n" * 20)
    empty = os.path.join(folder, "empty.wav")
    with wave.open(empty, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
    locked = os.path.join(folder, "locked.wav")
    with open(audio, "rb") as source, open(locked, "wb") as target:
        target.write(source.read())
    os.chmod(locked, 0)
    plain_file = os.path.join(folder, "plain-file")
    open(plain_file, "w").close()
    out = os.path.join(folder, "out")
    os.mkdir(out)
    mid = os.path.join(out, "x.mid")
    cases = [
        ("missing input", [os.path.join(folder, "nothing.wav"), "-o", mid], "No such file"),
        ("input is a folder", [folder, "-o", mid], "folder"),
        ("not audio", [text, "-o", mid], "not an audio file"),
        ("empty audio", [empty, "-o", mid], "no audio"),
        ("no such channel", [audio, "-o", mid, "--channel", "2"], "no channel 2"),
        ("channel 0", [audio, "-o", mid, "--channel", "0"], "--channel"),
        ("unknown parameter", [audio, "-o", mid, "--loudness", "3"], "unknown option --loudness"),
        ("value above range", [audio, "-o", mid, "--thresh", "300"], "between 0 and 256"),
        ("value below range", [audio, "-o", mid, "--chan", "0"], "between 1 and 16"),
        ("value not a number", [audio, "-o", mid, "--note=high"], "needs a number"),
        ("value missing", [audio, "-o", mid, "--note"], "needs a value"),
        ("no output", [audio], "nothing to write"),
        ("output folder missing", [audio, "-o", os.path.join(out, "no", "x.mid")], "No such file"),
        ("output folder is a file", [audio, "-o", os.path.join(plain_file, "x.mid")], "Not a directory"),
        ("output is a folder", [audio, "--plot", out], "cannot write"),
        ("one output of several", [audio, "-o", mid, "--csv", os.path.join(out, "no", "x.csv")], "cannot write"),
        ("module missing", [audio, "-o", mid, "--module", os.path.join(folder, "none.so")], "cannot load the module"),
    ]
    if os.geteuid() != 0:  # permissions do not stop root
        cases.append(("unreadable input", [locked, "-o", mid], "Permission denied"))
    for name, options, reason in bad_presets(folder):
        cases.append((name, [audio, "-o", mid, "--save-preset", os.path.join(out, "x.fxp"), *options], reason))
    expect_failures(paths, folder, out, cases)
    if os.geteuid() == 0:
        print("skip unreadable input: running as root, whom permissions do not stop")


def long_file(paths, folder):
    seconds, rate = 3600, 11025
    audio = os.path.join(folder, "hour.flac")
    make_pattern(paths, audio, "--rate", str(rate), "--seconds", str(seconds), "--every", "1")
    midi = os.path.join(folder, "hour.mid")
    process = subprocess.Popen(tool(paths, [paths.render, "--module", paths.module, "--no-progress", audio, "-o", midi]),
                               stderr=subprocess.PIPE, text=True)
    _, status, usage = os.wait4(process.pid, 0)
    summary = process.stderr.read().strip()
    check(os.waitstatus_to_exitcode(status) == 0, f"the hour failed: {summary}")
    peak = usage.ru_maxrss * 1024
    whole = seconds * rate * 4  # the hour as float samples
    bound = 48 * 1024 * 1024
    check(peak < bound, f"peak memory {peak / 2**20:.1f} MiB is above {bound / 2**20:.0f} MiB")
    events = midi_file_events(midi, rate)
    check(events == sorted(reference_events(paths, audio), key=lambda event: event[0]),
          "the hour's MIDI file differs from what the module sent")
    notes = [e for e in events if e[1] & 0xF0 == 0x90]
    check(len(notes) >= seconds // 2, f"only {len(notes)} notes from {seconds} strokes; the check proves little")
    print(f"ok   an hour at {rate} Hz: {len(notes)} notes from {seconds} strokes equal the module's messages, peak memory {peak / 2**20:.1f} MiB "
          f"(the audio alone would be {whole / 2**20:.0f} MiB as float samples)")


def interrupt(paths, folder):
    """Stopped in the middle of a long run, the tool leaves none of its outputs behind."""
    audio = os.path.join(folder, "hour.flac")
    make_pattern(paths, audio, "--rate", "11025", "--seconds", "3600", "--every", "1")
    out = os.path.join(folder, "interrupted")
    os.mkdir(out)
    process = subprocess.Popen(tool(paths, [paths.render, "--module", paths.module, "--no-progress", audio,
                                            "-o", os.path.join(out, "x.mid"), "--monitor", os.path.join(out, "x.wav")]),
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while len(os.listdir(out)) < 2 and time.monotonic() < deadline and process.poll() is None:
        time.sleep(0.001)
    check(process.poll() is None, "the run ended before it could be interrupted")
    process.send_signal(signal.SIGINT)
    status = process.wait()
    check(status != 0, "an interrupted run reported success")
    check(os.listdir(out) == [], f"an interrupted run left {os.listdir(out)}")
    print("ok   an interrupted run leaves nothing behind")


KIT_DRUMS = (("kick", 36), ("snare", 38), ("tom", 45))
# Settings per drum, as a --drum option gives them and as render_reference takes them.
KIT_SETTINGS = {"kick": {"note": 36, "pscan": 200, "thresh": 20}, "snare": {"note": 38, "pscan": 60, "curve": 30},
                "tom": {"note": 45, "chan": 2, "length": 8}}


def drum_option(name, source, settings):
    return ["--drum", ",".join([f"{name}={source}"] + [f"{key}={value}" for key, value in settings.items()])]


def kit_options(sources):
    options = []
    for (name, _), source in zip(KIT_DRUMS, sources):
        options += drum_option(name, source, KIT_SETTINGS[name])
    return options


def split_channels(path, folder):
    """Each channel of a 16-bit WAV file as a mono file of its own."""
    import array
    with wave.open(path) as w:
        channels, rate, frames = w.getnchannels(), w.getframerate(), w.readframes(w.getnframes())
    samples = array.array("h", frames)
    paths = []
    for c in range(channels):
        mono = os.path.join(folder, f"channel-{c + 1}.wav")
        with wave.open(mono, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(samples[c::channels].tobytes())
        paths.append(mono)
    return paths


def kit_midi_tracks(path, sample_rate):
    """Track names and (sample, status, data1, data2) per track of a format 1 file, read back with mido."""
    midi = mido.MidiFile(path)
    check(midi.type == 1, f"{path}: format {midi.type}, not 1")
    tracks = []
    for track in midi.tracks:
        tick, name, tempo, events = 0, None, None, []
        for message in track:
            tick += message.time
            if message.type == "track_name":
                name = message.name
            elif message.type == "set_tempo":
                tempo = message.tempo
            elif not message.is_meta:
                events.append((tick, *message.bytes()))
        tracks.append((name, tempo, events))
    tempo = tracks[0][1]
    check(tempo is not None and midi.ticks_per_beat * 1000000 == tempo * sample_rate and not tracks[0][2],
          f"{path}: the first track is no tempo track of one tick per sample")
    check(all(t[1] is None for t in tracks[1:]), f"{path}: a drum track holds a tempo")
    return [(name, events) for name, _, events in tracks[1:]]


def reference_settings(name):
    return {key: value for key, value in KIT_SETTINGS[name].items()}


def kit_table(path):
    with open(path) as f:
        rows = list(csv.DictReader(f))
    return {name: table_notes(r for r in rows if r["drum"] == name) for name, _ in KIT_DRUMS}, rows


def check_kit_against_module(paths, folder, session, rate):
    midi, table, report = (os.path.join(folder, f"kit.{ext}") for ext in ("mid", "csv", "json"))
    render(paths, session, "-o", midi, "--csv", table, "--json", report, *kit_options(["1", "2", "3"]))
    tracks = kit_midi_tracks(midi, rate)
    check([name for name, _ in tracks] == [name for name, _ in KIT_DRUMS], f"track names {[n for n, _ in tracks]}")
    notes, _ = kit_table(table)
    with open(report) as f:
        document = json.load(f)
    for channel, ((name, events), (drum, _)) in enumerate(zip(tracks, KIT_DRUMS), start=1):
        sent = reference_events(paths, session, channel, reference_settings(drum))
        check(events == sorted(sent, key=lambda e: e[0]), f"{drum}: its track differs from what the module sent")
        check(len(notes_of(sent)) >= 10, f"{drum}: only {len(notes_of(sent))} notes; the check proves little")
        check(notes[drum] == notes_of(sent), f"{drum}: the table differs from what the module sent")
        entry = next(d for d in document["drums"] if d["name"] == drum)
        check(entry["channel"] == channel and entry["parameters"]["pscan"] == KIT_SETTINGS[drum].get("pscan", 120)
              and entry["notes"] == len(notes[drum]), f"{drum}: the JSON report says {entry}")
    print(f"ok   kit: a format 1 file with a tempo track and {len(tracks)} named drum tracks, each as the module sent it")
    return notes


def check_kit_equals_drums_alone(paths, folder, session, kit_notes):
    """Each drum of a kit run, without the bleed guard, as that drum rendered by itself; also aligned."""
    for alignment in ("live", "onset"):
        table = os.path.join(folder, f"kit-{alignment}.csv")
        render(paths, session, "--csv", table, "--align", alignment, *kit_options(["1", "2", "3"]))
        notes, _ = kit_table(table)
        for channel, (drum, _) in enumerate(KIT_DRUMS, start=1):
            alone = os.path.join(folder, f"alone-{drum}-{alignment}.csv")
            options = [f"--{key}={value}" for key, value in KIT_SETTINGS[drum].items()]
            render(paths, session, "--channel", str(channel), "--csv", alone, "--align", alignment, *options)
            with open(alone) as f:
                check(table_notes(csv.DictReader(f)) == notes[drum], f"{drum}, --align {alignment}: the kit's notes differ from the drum's alone")
    check(notes != kit_notes, "--align onset moved no note")
    print("ok   kit: every drum's notes are those of the drum rendered alone, as sent and aligned")


def check_kit_files(paths, folder, session):
    """One mono file per drum gives what the channels of one file give."""
    files = split_channels(session, folder)
    one, several = os.path.join(folder, "one.csv"), os.path.join(folder, "several.csv")
    render(paths, session, "--csv", one, *kit_options(["1", "2", "3"]))
    render(paths, *files, "--csv", several, *kit_options([tool_path(paths, f) for f in files]))
    check(kit_table(one)[0] == kit_table(several)[0], "separate files give other notes than one file's channels")
    print("ok   kit: three mono files give the notes of the three channels of one file")


def check_kit_alignment(paths, folder, session, truth, rate):
    """--align onset puts each note within a millisecond of its stroke's exact onset; note lengths stay."""
    live, aligned = os.path.join(folder, "live.csv"), os.path.join(folder, "aligned.csv")
    render(paths, session, "--csv", live, *kit_options(["1", "2", "3"]))
    render(paths, session, "--csv", aligned, "--align", "onset", *kit_options(["1", "2", "3"]))
    live_notes, aligned_notes = kit_table(live)[0], kit_table(aligned)[0]
    with open(truth) as f:
        strokes = list(csv.DictReader(f))
    errors = []
    for drum, _ in KIT_DRUMS:
        onsets = [int(r["onset"]) for r in strokes if r["drum"] == drum]
        check(len(live_notes[drum]) == len(aligned_notes[drum]), f"{drum}: alignment changed the number of notes")
        for before, after in zip(live_notes[drum], aligned_notes[drum]):
            check(after[0] <= before[0] and after[4] - after[0] == before[4] - before[0] and after[1:4] == before[1:4],
                  f"{drum}: {before} aligned as {after}")
            nearest = min(onsets, key=lambda onset: abs(onset - after[0]))
            if abs(nearest - before[0]) < 0.02 * rate:
                errors.append(abs(after[0] - nearest) * 1000.0 / rate)
    errors.sort()
    check(len(errors) >= 30, f"only {len(errors)} notes on strokes; the check proves little")
    median, within = errors[len(errors) // 2], sum(1 for e in errors if e <= 1.0) / len(errors)
    # Live, the notes lie 1.4 to 4.5 ms after the onsets (the peak-scan times); a few notes that the
    # other drums' bleed armed may stay further off.
    check(median <= 0.2 and within >= 0.9, f"aligned notes: median {median:.3f} ms from the onsets, {100 * within:.0f} % within 1 ms")
    print(f"ok   kit: --align onset puts {100 * within:.0f} % of {len(errors)} notes within 1 ms of their strokes' onsets "
          f"(median {median:.3f} ms), their lengths kept")


def check_bleed_guard(paths, folder, session):
    """The guard only drops notes, each with a reason of at least its decibels; the report lists them."""
    plain, guarded, report = (os.path.join(folder, name) for name in ("plain.csv", "guarded.csv", "guarded.json"))
    decibels = 8
    # Settings that hear the other drums' bleed, so that there is something to drop.
    low = ["--thresh", "4"]
    render(paths, session, "--csv", plain, *low, *kit_options(["1", "2", "3"]))
    result = render(paths, session, "--csv", guarded, "--json", report, "--bleed-guard", str(decibels), *low,
                    *kit_options(["1", "2", "3"]))
    before, after = kit_table(plain)[0], kit_table(guarded)[0]
    with open(report) as f:
        document = json.load(f)
    dropped_in_all = 0
    for entry in document["drums"]:
        drum = entry["name"]
        dropped = [(d["sample"], d["note"], d["channel"], d["velocity"], d["off_sample"]) for d in entry["dropped_as_bleed"]]
        check(sorted(after[drum] + dropped) == sorted(before[drum]), f"{drum}: kept and dropped notes are not the notes without the guard")
        check(all(d["louder_db"] >= decibels and d["louder_drum"] != drum and abs(d["louder_sample"] - d["onset_sample"]) <= 0.010 * 44100
                  for d in entry["dropped_as_bleed"]), f"{drum}: a dropped note without a reason")
        dropped_in_all += len(dropped)
    lines = [line for line in result.stderr.splitlines() if "bleed guard: dropped" in line]
    check(dropped_in_all >= 5 and len(lines) == dropped_in_all, f"{dropped_in_all} notes dropped, {len(lines)} reported")
    print(f"ok   kit: --bleed-guard {decibels} dropped {dropped_in_all} notes, each reported with the louder drum")


def kit_errors(paths, folder, session):
    other_rate, other_length = os.path.join(folder, "rate.wav"), os.path.join(folder, "length.wav")
    make_pattern(paths, other_rate, "--seconds", "12", "--rate", "48000")
    make_pattern(paths, other_length, "--seconds", "11")
    bad = os.path.join(folder, "bad.fxp")
    write_bytes(bad, preset_program("good", [0.5] * 25)[:100])
    out = os.path.join(folder, "out")
    os.mkdir(out)
    outputs = ["-o", os.path.join(out, "x.mid"), "--csv", os.path.join(out, "x.csv"), "--plot", os.path.join(out, "x.png")]
    session_in, rate_in, length_in, bad_in = (tool_path(paths, p) for p in (session, other_rate, other_length, bad))
    cases = [
        ("kit: no such channel", [session, "--drum", "kick=1", "--drum", "snare=4"], "there is no channel 4"),
        ("kit: another rate", ["--drum", f"kick={session_in}:1", "--drum", f"snare={rate_in}"], "one sample rate"),
        ("kit: another length", ["--drum", f"kick={session_in}:1", "--drum", f"snare={length_in}"], "one length"),
        ("kit: one name twice", [session, "--drum", "kick=1", "--drum", "kick=2"], "two drums named 'kick'"),
        ("kit: a bad preset", [session, "--drum", "kick=1", "--drum", f"snare=2,preset={bad_in}"], "truncated"),
        ("kit: a bad setting", [session, "--drum", "kick=1,thresh=900"], "between 0 and 256"),
        ("kit: an unknown setting", [session, "--drum", "kick=1,loudness=3"], "unknown setting loudness"),
        ("kit: no source", [session, "--drum", "kick"], "NAME=SOURCE"),
        ("kit: which file", [session, other_length, "--drum", "kick=1"], "give FILE:CHANNEL"),
        ("kit: an input no drum reads", [session, other_length, "--drum", f"kick={session_in}:1"], "no --drum reads it"),
        ("kit: --monitor", [session, "--drum", "kick=1", "--monitor", os.path.join(out, "x.wav")], "for one drum"),
        ("kit: --channel", [session, "--drum", "kick=1", "--channel", "2"], "not --channel"),
        ("kit: --align", [session, "--drum", "kick=1", "--align", "early"], "live or onset"),
        ("kit: --bleed-guard", [session, "--drum", "kick=1", "--bleed-guard", "-3"], "decibels above 0"),
        ("bleed guard of one drum", [session, "--bleed-guard", "10"], "--drum"),
    ]
    expect_failures(paths, folder, out, [(name, arguments + outputs, reason) for name, arguments, reason in cases])


def kit(paths, folder):
    rate = 44100
    session, truth = os.path.join(folder, "session.wav"), os.path.join(folder, "strokes.csv")
    make_pattern(paths, session, "--seconds", "12", "--strokes", truth, "--dynamics", "24", "--peak", "-3",
                 "--track", "kick", "--track", "snare", "--track", "tom")
    kit_notes = check_kit_against_module(paths, folder, session, rate)
    check_kit_equals_drums_alone(paths, folder, session, kit_notes)
    check_kit_files(paths, folder, session)
    check_kit_alignment(paths, folder, session, truth, rate)
    check_bleed_guard(paths, folder, session)
    picture = os.path.join(folder, "kit.png")
    render(paths, session, "--plot", picture, "--plot-width", "800", *kit_options(["1", "2", "3"]))
    with open(picture, "rb") as f:
        header = f.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">I", header[16:20])[0] == 800,
          "the kit's plot is not a PNG of the asked width")
    print("ok   kit: --plot")
    kit_errors(paths, folder, session)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("render", "pattern", "reference", "module"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--wine", nargs=2, metavar=("RUNNER", "PREFIX"))
    parser.add_argument("--linux-build")
    checks = {"end-to-end": end_to_end, "errors": errors, "long": long_file, "interrupt": interrupt, "kit": kit}
    parser.add_argument("check", choices=checks)
    paths = parser.parse_args()
    return run_check(checks[paths.check], paths, "vorix-render test ö-")


if __name__ == "__main__":
    sys.exit(main())
