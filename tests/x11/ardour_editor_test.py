#!/usr/bin/python3
"""The installed plug-in in a real Linux host: Debian's Ardour 7 opens its editor.

Run on a display (with_display.sh) as
  ardour_editor_test.py --build BUILD --reference TITLE.ppm --picture-tool TOOL [--screenshot OUT.ppm]

`cmake --install` puts the module, alone, into a plug-in folder inside a scratch home; Ardour's
own scanner indexes it there, its headless Lua tool makes a session with a track that carries the
plug-in, and the session is marked to show the plug-in's window when it opens. Ardour's GUI then
opens the session on a JACK server with the dummy driver (its GUI offers no audio engine of its own
without one), and the editor inside Ardour's window must show exactly the picture the other builds
show at the start (the title). Everything Ardour writes stays in the scratch folder.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

ARDOUR_LIBRARIES = "/usr/lib/ardour7"
SAMPLE_RATE = 48000

# Ardour's settings: Linux VST 2 plug-ins from our folder, JACK as the audio engine, and the marker
# of a program that has run before (so no first-run wizard).
CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="use-lxvst" value="1"/>
    <Option name="plugin-path-lxvst" value="{folder}"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="{rate}"
               buffer-size="1024" n-periods="2" input-latency="0" output-latency="0" lm-input=""
               lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1"><MIDIDevices/></State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
"""

SESSION_SCRIPT = """
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local session = create_session("{folder}", "{name}", {rate})
local tracks = session:new_audio_track(1, 2, nil, 1, "Drum", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
-- Stopped before the plug-in goes on: the GUI runs it later, and the headless tool's dummy engine
-- has been seen to crash in Ardour's own processing of a plug-in added while it runs.
AudioEngine:stop(false)
local plugin = ARDOUR.LuaAPI.new_plugin(session, "Vorix Trigger", ARDOUR.PluginType.LXVST, "")
assert(not plugin:isnil(), "Ardour does not know the plug-in")
assert(tracks:front():add_processor_by_index(plugin, 0, nil, true) == 0, "the plug-in did not go on the track")
session:save_state("", false, false, false, false, false)
close_session()
"""


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        fail(f"{' '.join(command)} exited with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result


def install_plugin(build, scratch):
    """The module as a user installs it, and nothing else of the build."""
    run(["cmake", "--install", build, "--component", "plugin"], env={**os.environ, "DESTDIR": scratch})
    installed = [os.path.join(top, name) for top, _, names in os.walk(scratch) for name in names]
    if len(installed) != 1 or not installed[0].endswith("/vorixtrigger.so"):
        fail(f"the install step put {installed}")
    print(f"ok   installed alone: {installed[0]}")
    return installed[0]


def prepare_home(home, plugin_folder):
    config = os.path.join(home, ".config", "ardour7")
    os.makedirs(config)
    open(os.path.join(config, ".a7"), "w").close()
    with open(os.path.join(config, "config"), "w") as f:
        f.write(CONFIG.format(folder=plugin_folder, rate=SAMPLE_RATE))


def ardour_environment(home):
    return {**os.environ, "HOME": home, "LD_LIBRARY_PATH": ARDOUR_LIBRARIES}


def scan_plugin(home, module):
    scanned = run([os.path.join(ARDOUR_LIBRARIES, "ardour-vst-scanner"), "-f", module],
                  env=ardour_environment(home))
    print("ok   Ardour's scanner: " + " ".join(line for line in scanned.stdout.splitlines() if "Found" in line))


def make_session(home, folder, name):
    script = os.path.join(home, "make-session.lua")
    with open(script, "w") as f:
        f.write(SESSION_SCRIPT.format(folder=folder, name=name, rate=SAMPLE_RATE))
    run(["ardour7-lua", script], env=ardour_environment(home), timeout=120)
    session = os.path.join(folder, name + ".ardour")
    if not os.path.exists(session):
        fail("the Lua tool made no session")
    return session


def show_plugin_window_on_open(session):
    """Ardour keeps the state of each plug-in's window in the session as P-<route>-<processor>.
    The engine the Lua tool ran on is forgotten, so that the GUI does not warn that JACK differs."""
    tree = ElementTree.parse(session)
    root = tree.getroot()
    for hints in root.findall("EngineHints"):
        root.remove(hints)
    for route in root.iter("Route"):
        for processor in route.iter("Processor"):
            if processor.get("type") == "lxvst":
                extra = root.find("Extra")
                if extra is None:
                    extra = ElementTree.SubElement(root, "Extra")
                ui = ElementTree.SubElement(extra, "UI")
                ElementTree.SubElement(ui, "Window", {
                    "name": f"P-{route.get('id')}-{processor.get('id')}", "visible": "1", "x-off": "0",
                    "y-off": "0", "x-size": "-1", "y-size": "-1", "custom-ui": "1"})
                tree.write(session, encoding="UTF-8", xml_declaration=True)
                return
    fail("the session holds no LXVST plug-in")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--picture-tool", required=True)
    parser.add_argument("--screenshot")
    parser.add_argument("--seconds", type=int, default=90)
    paths = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="vorix-ardour-")
    jack = ardour = None
    try:
        module = install_plugin(paths.build, os.path.join(scratch, "installed"))
        home = os.path.join(scratch, "home")
        prepare_home(home, os.path.dirname(module))
        scan_plugin(home, module)
        session = make_session(home, os.path.join(scratch, "session"), "drums")
        show_plugin_window_on_open(session)
        print("ok   a session with the plug-in on a track")

        environment = {**ardour_environment(home), "JACK_NO_AUDIO_RESERVATION": "1",
                       "JACK_DEFAULT_SERVER": "vorix-" + os.path.basename(scratch)}
        del environment["LD_LIBRARY_PATH"]  # /usr/bin/ardour sets its own
        log = open(os.path.join(scratch, "ardour.log"), "w")
        jack = subprocess.Popen(["jackd", "--no-realtime", "-d", "dummy", "-r", str(SAMPLE_RATE), "-p", "1024"],
                                env=environment, stdout=log, stderr=subprocess.STDOUT)
        time.sleep(2)
        ardour = subprocess.Popen(["ardour", session], env=environment, stdout=log, stderr=subprocess.STDOUT)
        picture = [paths.picture_tool, "Vorixtrigger", paths.reference, str(paths.seconds)]
        if paths.screenshot:
            picture.append(paths.screenshot)
        shown = subprocess.run(picture, capture_output=True, text=True)
        if shown.returncode != 0:
            log.flush()
            with open(os.path.join(scratch, "ardour.log")) as f:
                tail = f.readlines()[-30:]
            fail(f"{shown.stdout}{shown.stderr}Ardour's output ended:\n{''.join(tail)}")
        print("ok   Ardour shows the editor: " + shown.stdout.strip())
    finally:
        for process in (ardour, jack):
            if process is not None:
                stop(process)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
