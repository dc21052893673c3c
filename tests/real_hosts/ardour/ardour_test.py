#!/usr/bin/python3
"""The Linux module in a real host: Debian's Ardour 7, headless through its Lua session tool on the
dummy audio backend, loads the module from a plug-in folder and plays a recorded snare take through
it; the checks compare every MIDI event Ardour hands on after the plug-in with the notes vorix-render
finds on the same take, and Ardour's parameter list with the module's parameter names.

Usage: ardour_test.py --module SO --render VORIX_RENDER --pattern VORIX_PATTERN --work DIR
The work folder is made anew; it keeps the take, Ardour's output (ardour.log) and what the session
script recorded (results.txt) for a look afterwards.
"""

import argparse
import csv
import os
import shutil
import subprocess
import sys
import time
import unittest

ARDOUR_LUA = "/usr/bin/ardour7-lua"
ARDOUR_LIBRARIES = "/usr/lib/ardour7"
VST_SCANNER = "/usr/lib/ardour7/ardour-vst-scanner"
KIT = "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
SNARE_LAYERS = ["PearlSnare-%s.wav" % s for s in ("Softest", "Soft", "Med", "Hard", "Hardest")]
HERE = os.path.dirname(os.path.abspath(__file__))

UNIQUE_ID = 0x56785465  # 'VxTe'
RATE = 48000
BLOCK = 1024
SPEED = "10x Speed"  # the dummy backend runs ten times faster than real time
TAKE_SECONDS = 20
MODULE_FILE = "vorixtrigger.so"

# The names the module gives its 25 parameters, as Ardour lists them.
PARAMETER_NAMES = [
    "spare", "NOTE", "CHAN.", "LENGTH", "SCOPE T", "SCOPE C", "MUTE", "GAIN", "THRESH", "P.SCAN",
    "SLOPE", "HEADRM", "IN GAIN", "MON M", "MON S", "MON T", "FILTER", "RES", "TYPE", "block", "zoom",
    "filt mk", "mask mk", "mask", "curve",
]
SKIPPED_EVENT = "skipped, not within range"


def install_module(module, folder):
    """Lays out the plug-in folder as a user would: the module, one file, copied into it."""
    os.makedirs(folder)
    installed = os.path.join(folder, MODULE_FILE)
    shutil.copy(module, installed)
    # Ardour trusts a scan's cache only when it is newer than the module, counted in whole seconds.
    past = time.time() - 10
    os.utime(installed, (past, past))
    return installed


def run(command, log, env=None, timeout=300):
    with open(log, "w") as out:
        completed = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, env=env, timeout=timeout)
    if completed.returncode != 0:
        with open(log) as out:
            tail = out.read()[-3000:]
        raise RuntimeError("%s failed with status %d:\n%s" % (command[0], completed.returncode, tail))


def make_take(pattern, path):
    run([pattern, "-o", path, "--rate", str(RATE), "--seconds", str(TAKE_SECONDS), "--tempo", "92:128",
         "--subtype", "float"] + [os.path.join(KIT, layer) for layer in SNARE_LAYERS], path + ".log")


def rendered_notes(render, module, take, work):
    """The notes vorix-render finds: (sample, status, note, velocity, note-off sample) each."""
    table = os.path.join(work, "render.csv")
    run([render, take, "--csv", table, "--module", module, "--no-progress"], table + ".log")
    with open(table) as rows:
        return [(int(row["sample"]), 0x90 + int(row["channel"]) - 1, int(row["note"]), int(row["velocity"]),
                 int(row["off_sample"])) for row in csv.DictReader(rows)]


def ardour_environment(home, plugins):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
               LXVST_PATH=plugins, LD_LIBRARY_PATH=ARDOUR_LIBRARIES)
    return env


def play_in_ardour(installed, take, work):
    """Scans the module as Ardour's plug-in manager does, then runs the session script. Returns the
    results' records and Ardour's output."""
    home = os.path.join(work, "home")
    scripts = os.path.join(home, ".config", "ardour7", "scripts")
    os.makedirs(scripts)
    for script in ("vorix_take_player.lua", "vorix_midi_recorder.lua"):
        shutil.copy(os.path.join(HERE, "dsp", script), scripts)
    env = ardour_environment(home, os.path.dirname(installed))
    run([VST_SCANNER, "-f", installed], os.path.join(work, "scan.log"), env)
    results = os.path.join(work, "results.txt")
    log = os.path.join(work, "ardour.log")
    run([ARDOUR_LUA, os.path.join(HERE, "session.lua"), take, results, os.path.join(work, "session"),
         str(UNIQUE_ID), str(RATE), str(BLOCK), SPEED], log, env)
    with open(results) as lines:
        records = [line.rstrip("\n").split("\t") for line in lines]
    with open(log, errors="replace") as out:
        return records, out.read()


class Ardour(unittest.TestCase):
    options = None

    @classmethod
    def setUpClass(cls):
        work = cls.options.work
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        take = os.path.join(work, "take.wav")
        make_take(cls.options.pattern, take)
        cls.notes = rendered_notes(cls.options.render, cls.options.module, take, work)
        installed = install_module(cls.options.module, os.path.join(work, "plugins"))
        started = time.monotonic()
        records, cls.output = play_in_ardour(installed, take, work)
        cls.seconds = time.monotonic() - started
        cls.plugin = next((r[1:] for r in records if r[0] == "plugin"), None)
        cls.parameters = [r[2] for r in records if r[0] == "parameter"]
        cls.events = [tuple(int(v) for v in r[1:]) for r in records if r[0] == "event"]
        cls.arrived = next((int(r[1]) for r in records if r[0] == "events"), None)
        cls.finished = ["done"] in records
        cls.skipped = cls.output.count(SKIPPED_EVENT)
        cls.report()

    @classmethod
    def report(cls):
        ons = sum(1 for e in cls.events if e[2] & 0xF0 == 0x90)
        offs = sum(1 for e in cls.events if e[2] & 0xF0 == 0x80)
        print("Ardour ran for %.1f s; it lists the module as %s; its parameter list: %s" %
              (cls.seconds, " by ".join(cls.plugin or ["nothing"]), ", ".join(cls.parameters)))
        print("vorix-render found %d notes; after the plug-in Ardour handed on %d note-ons and %d note-offs,"
              " and printed '%s' %d times" % (len(cls.notes), ons, offs, SKIPPED_EVENT, cls.skipped))

    def test_the_session_ran_to_its_end(self):
        self.assertTrue(self.finished, "the session script did not finish:\n" + self.output[-3000:])
        self.assertEqual(self.arrived, len(self.events), "more events than the recorder holds")

    def test_ardour_lists_the_module_by_its_names(self):
        self.assertEqual(self.plugin, ["Vorix Trigger", "Vorix"])

    def test_the_parameter_names_appear_in_ardours_parameter_list(self):
        self.assertEqual(self.parameters, PARAMETER_NAMES)

    def test_the_note_ons_are_those_vorix_render_finds(self):
        self.assertGreater(len(self.notes), 30)
        note_ons = [(e[0], e[2], e[3], e[4]) for e in self.events if e[2] & 0xF0 == 0x90]
        self.assertEqual(note_ons, [note[:4] for note in self.notes])

    def test_every_event_is_a_three_byte_note_message(self):
        for event in self.events:
            self.assertEqual(event[1], 3, event)
            self.assertIn(event[2] & 0xF0, (0x80, 0x90), event)

    def test_every_note_on_has_its_note_off_and_none_is_dropped(self):
        self.assertEqual(self.skipped, 0, "Ardour dropped events the plug-in sent")
        note_offs = sorted((e[0], e[2], e[3], e[4]) for e in self.events if e[2] & 0xF0 == 0x80)
        expected = sorted((off, status - 0x10, note, 0) for _, status, note, _, off in self.notes)
        self.assertEqual(note_offs, expected)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--module", "--render", "--pattern", "--work"):
        parser.add_argument(option, required=True)
    options, rest = parser.parse_known_args()
    Ardour.options = argparse.Namespace(**{k: os.path.abspath(v) for k, v in vars(options).items()})
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
