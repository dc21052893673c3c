"""What the quality benchmarks share: the recorded drums of hydrogen-drumkits, the tools of a build
and how they are run."""
import argparse
import os
import subprocess
import sys

KITS = "/usr/share/hydrogen/data/drumkits"
PEARL = f"{KITS}/The Black Pearl 1.0"


def pearl(drum):
    """The five layers of a drum of the Black Pearl kit, softest first."""
    return [f"{PEARL}/Pearl{drum}-{level}.wav" for level in ("Softest", "Soft", "Med", "Hard", "Hardest")]


def numbered(folder, stem, numbers, extension):
    """The layers of a kit that numbers them with two digits: folder/stem01.extension and on."""
    return [f"{KITS}/{folder}/{stem}{n:02d}.{extension}" for n in numbers]


def run(command):
    """The program's standard output; a failure ends the benchmark with the program's message."""
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed: {result.stderr.strip()}")
    return result.stdout


def arguments_of(description, seconds, add_options):
    """The command line every quality benchmark takes (a build, a folder for its material, the
    length of each recording, the threads of each fit) plus its own options, and the paths of the
    build's tools (paths.pattern, .render, .fit and .score)."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/native")
    parser.add_argument("--folder")
    parser.add_argument("--seconds", type=float, default=seconds)
    parser.add_argument("--threads", type=int, default=8)
    add_options(parser)
    arguments = parser.parse_args()
    tools = os.path.join(arguments.build, "tools")
    paths = argparse.Namespace(**{name: os.path.join(tools, f"vorix-{name}", f"vorix-{name}")
                                  for name in ("pattern", "render", "fit", "score")})
    return arguments, paths
