"""Start-up time and idle memory of the real app under the current display.

Start-up: from the moment the kernel started the app's process to the page's
first paint (its header) and to the end of its load event. The app is
launched through WebKitWebDriver, but nothing is timed on the driver's side:
the process's start time comes from /proc and the page's moments from its own
performance timeline, both on the machine's clock. One warm-up run, then the
median of the measured runs, each with the same profile (a daily start).

Memory: the app launched directly, as a user starts it, left alone until the
page has loaded and settled; resident (RSS) and proportional (PSS) memory of
the app and every process it started (the WebKit web and network processes).

Usage: startup_bench.py BUILD_DIR [runs]   (default 5 runs)
"""

import os
import statistics
import sys
import time
from pathlib import Path

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
os.environ.setdefault("TAVRIN_BINARY", str(build / "tavrin-rss"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

import tavrin_e2e  # noqa: E402
from tavrin_e2e import AppProfile, launch  # noqa: E402

SETTLE_SECONDS = 5


def process_start_epoch(pid: int) -> float:
    """When the kernel started `pid`, in seconds since the epoch."""
    stat = Path(f"/proc/{pid}/stat").read_text()
    ticks = int(stat[stat.rindex(")") + 2 :].split()[19])
    since_boot = ticks / os.sysconf("SC_CLK_TCK")
    boot_epoch = time.time() - time.clock_gettime(time.CLOCK_BOOTTIME)
    return boot_epoch + since_boot


def page_moments(app) -> tuple[float | None, float]:
    """Epoch seconds of the page's first contentful paint (None if WebKit
    recorded none) and of the end of its load event."""
    origin, loaded = tavrin_e2e.wait_until(
        app,
        "the load event's end",
        """
        const [navigation] = performance.getEntriesByType("navigation");
        return navigation?.loadEventEnd ? [performance.timeOrigin, navigation.loadEventEnd] : null;
        """
    )
    try:  # the paint entry may be recorded after the load event
        paint = tavrin_e2e.wait_until(
            app,
            "the first contentful paint",
            "return performance.getEntriesByName('first-contentful-paint')[0]?.startTime;",
            timeout=3,
        )
    except AssertionError:
        paint = None
    return (None if paint is None else (origin + paint) / 1000), (origin + loaded) / 1000


def start_up_once(profile: AppProfile) -> tuple[float, float]:
    with launch(profile) as app:
        app.wait_for("header.app-header")
        started = process_start_epoch(app.driver.app_processes()[0])
        painted, loaded = page_moments(app)
    return (None if painted is None else painted - started), loaded - started


def smaps_rollup(pid: int) -> dict[str, int]:
    """Rss and Pss of `pid` in KiB."""
    figures = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        key, _, rest = line.partition(":")
        if key in ("Rss", "Pss"):
            figures[key] = int(rest.split()[0])
    return figures


def idle_memory(profile: AppProfile) -> list[tuple[str, dict[str, int]]]:
    with tavrin_e2e.run_directly(profile) as run:
        deadline = time.monotonic() + 30
        while len(run.app_processes()) < 3:  # the app, its web and network processes
            if time.monotonic() > deadline:
                raise RuntimeError("the app did not start its web processes")
            time.sleep(0.1)
        time.sleep(SETTLE_SECONDS)
        return [
            (Path(f"/proc/{pid}/comm").read_text().strip(), smaps_rollup(pid))
            for pid in run.app_processes()
        ]


def report(title: str, seconds: list[float]) -> None:
    runs = ", ".join(f"{value * 1000:.0f}" for value in seconds)
    print(f"{title}: median {statistics.median(seconds) * 1000:.0f} ms (runs: {runs})")


def main() -> None:
    reason = tavrin_e2e.skip_reason()
    if reason is not None:
        print(f"startup: skipped: {reason}")
        return
    with AppProfile() as profile:
        start_up_once(profile)  # warm-up: creates the profile, fills the file cache
        samples = [start_up_once(profile) for _ in range(runs)]
        memory = idle_memory(profile)

    report("start-up, process start to page loaded (load event end)", [s[1] for s in samples])
    paints = [s[0] for s in samples if s[0] is not None]
    if paints:
        report("start-up, process start to first contentful paint", paints)
    print(f"idle memory after {SETTLE_SECONDS} s:")
    for name, figures in memory:
        print(f"  {name:<18} RSS {figures['Rss'] / 1024:6.1f} MiB   PSS {figures['Pss'] / 1024:6.1f} MiB")
    rss = sum(f["Rss"] for _, f in memory) / 1024
    pss = sum(f["Pss"] for _, f in memory) / 1024
    print(f"  {'total':<18} RSS {rss:6.1f} MiB   PSS {pss:6.1f} MiB")


if __name__ == "__main__":
    main()
