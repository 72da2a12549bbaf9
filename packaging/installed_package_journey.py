"""The package as a user gets it: installs the built .deb with apt, runs the
smoke journey against the installed /usr/bin/tavrin-rss, starts the app from
its installed desktop entry the way a desktop's menu does, then removes the
package and checks that nothing it installed is left behind.

It installs into this machine's /usr, so it runs only where CI is set (CI runs
on a throw-away machine, as root); anywhere else it reports itself skipped, so
an ordinary `make test` leaves a developer's desktop alone.

    installed_package_journey.py <package.deb> <package name>
"""

from __future__ import annotations

import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIPPED = 77
APP_ID = "io.tavrin.RssReader"
INSTALLED_BINARY = Path("/usr/bin/tavrin-rss")
DESKTOP_ENTRY = Path(f"/usr/share/applications/{APP_ID}.desktop")
REPO = Path(os.environ.get("TAVRIN_SOURCE_ROOT", Path(__file__).resolve().parent.parent))


class JourneyFailed(Exception):
    pass


def run(command: list[str], **kwargs) -> subprocess.CompletedProcess:
    print("+", " ".join(command), flush=True)
    return subprocess.run(command, **kwargs)


def as_root(command: list[str]) -> list[str]:
    return command if os.geteuid() == 0 else ["sudo", "-n", *command]


def apt_get(*arguments: str) -> None:
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    # Waits for the dpkg lock rather than failing while another apt runs.
    result = run(as_root(["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300", *arguments]),
                 env=env)
    if result.returncode != 0:
        raise JourneyFailed(f"apt-get {' '.join(arguments)} failed ({result.returncode})")


def installed(package: str) -> bool:
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                            capture_output=True, text=True)
    return result.returncode == 0 and result.stdout.endswith(" installed")


def package_paths(package: str) -> list[Path]:
    listing = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True,
                             check=True).stdout
    return [Path(line) for line in listing.splitlines() if line.startswith("/")]


def owned_by_a_package(path: Path) -> bool:
    return subprocess.run(["dpkg-query", "-S", str(path)], capture_output=True).returncode == 0


def smoke_journey_against_installed_binary() -> None:
    env = dict(os.environ, TAVRIN_BINARY=str(INSTALLED_BINARY))
    result = run([sys.executable, str(REPO / "e2e" / "smoke_test.py")], cwd=REPO / "e2e",
                 env=env)
    if result.returncode != 0:
        # The smoke journey's own skip counts as a failure here: CI has what it needs.
        raise JourneyFailed(f"the smoke journey against {INSTALLED_BINARY} failed "
                            f"({result.returncode})")


def processes_with_marker(marker: str, executable: Path | None = None) -> list[int]:
    """Processes whose environment holds `marker` (the app passes its
    environment on to WebKit's helper processes), optionally only those
    running `executable`."""
    found = []
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            if executable and Path(os.readlink(proc / "exe")) != executable:
                continue
            if marker.encode() in (proc / "environ").read_bytes().split(b"\0"):
                found.append(int(proc.name))
        except OSError:
            continue  # ended meanwhile, or not ours to read
    return found


def end_processes_with_marker(marker: str) -> None:
    """Closes the app, then waits for its helpers to end with it."""
    for pid in processes_with_marker(marker, INSTALLED_BINARY):
        os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 15
    while processes_with_marker(marker):
        if time.monotonic() > deadline:
            for pid in processes_with_marker(marker):
                os.kill(pid, signal.SIGKILL)
            break
        time.sleep(0.1)


def desktop_entry_starts_the_app() -> None:
    """Launches the entry through GIO, as desktop menus do, in a private home,
    and waits for the page to store its first document there."""
    with tempfile.TemporaryDirectory(prefix="tavrin-desktop-entry-") as root:
        home = Path(root)
        data_file = home / ".local" / "share" / APP_ID / "app_data.json"
        marker = f"TAVRIN_DESKTOP_ENTRY_JOURNEY={home}"
        for folder in (".local/share", ".config", ".cache"):
            (home / folder).mkdir(parents=True)
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / ".local" / "share"),
                   XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"))
        env["TAVRIN_DESKTOP_ENTRY_JOURNEY"] = str(home)
        launch = run(["gio", "launch", str(DESKTOP_ENTRY)], env=env)
        try:
            if launch.returncode != 0:
                raise JourneyFailed(f"gio launch {DESKTOP_ENTRY} failed ({launch.returncode})")
            deadline = time.monotonic() + 60
            while not data_file.exists():
                if time.monotonic() > deadline:
                    raise JourneyFailed("the app started from its desktop entry did not load "
                                        f"its page within 60 s ({data_file} not written)")
                time.sleep(0.2)
            print(f"desktop entry: the app started and wrote {data_file}", flush=True)
        finally:
            end_processes_with_marker(marker)


def nothing_left_of(paths: list[Path]) -> None:
    left = [p for p in paths if os.path.lexists(p) and not (p.is_dir() and owned_by_a_package(p))]
    if left:
        raise JourneyFailed("left behind after removal:\n  " + "\n  ".join(map(str, left)))


def main(deb: Path, package: str) -> int:
    if not os.environ.get("CI"):
        print("skipped: installs into /usr; runs only when CI is set (.ci/run sets it)")
        return SKIPPED
    if not os.environ.get("DISPLAY"):
        print("skipped: no DISPLAY (scripts/run-tests starts Xvfb when there is none)")
        return SKIPPED
    if not deb.is_file():
        print(f"{deb} is missing (make package builds it)", file=sys.stderr)
        return 1
    try:
        apt_get("install", str(deb.resolve()))
        try:
            paths = package_paths(package)
            if INSTALLED_BINARY not in paths or not os.access(INSTALLED_BINARY, os.X_OK):
                raise JourneyFailed(f"{INSTALLED_BINARY} is not installed by {package}")
            smoke_journey_against_installed_binary()
            desktop_entry_starts_the_app()
        finally:
            apt_get("remove", package)
        if installed(package):
            raise JourneyFailed(f"{package} is still installed after apt-get remove")
        nothing_left_of(paths)
    except JourneyFailed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"installed, used and removed {deb.name}: {len(paths)} paths, none left behind")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(Path(sys.argv[1]), sys.argv[2]))
