"""What the command-line tests of the tools and the packages share: their failure, running a
program with its output captured, and the paths a Windows program under wine takes."""
import subprocess
import tempfile


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)

def run_check(check, paths, prefix):
    """One check in a fresh folder whose name starts with `prefix`: 0, or 1 after saying what failed."""
    with tempfile.TemporaryDirectory(prefix=prefix) as folder:
        try:
            check(paths, folder)
        except Failure as failure:
            print(f"FAIL {failure}")
            return 1
    return 0


def completed(command):
    """The program's status and output. The output goes through files, not pipes: wine's helper
    processes inherit a program's streams and outlive it, and a pipe would stay open until they end."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdout=out, stderr=err).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, status, out.read().decode(), err.read().decode())


def run(command, expect_success=True):
    result = completed(command)
    if expect_success and result.returncode != 0:
        raise Failure(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    return result


def windows_path(path):
    """A path as a program under wine takes it: a new wine prefix shows the root folder as drive Z:."""
    return "Z:" + path.replace("/", "\\")


def under_wine(wine, command):
    """A command line under the wine runner `wine`, its absolute paths in Windows' form; as it is
    without a runner."""
    if not wine:
        return command
    return [*wine, *(windows_path(a) if a.startswith("/") else a for a in command)]
