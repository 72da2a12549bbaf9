"""Start-up time and idle memory of the real app under the current display.

Start-up: from the moment the kernel started the app's process to the page's
first contentful paint (its header) and to the end of its load event, with
the steps in between: when the page's navigation started (the app and GTK
started, the web process spawned and asked for the page), when the page's
document had arrived, when its script had run (DOMContentLoaded). The app is
launched through WebKitWebDriver, but nothing is timed on the driver's side:
the process's start time comes from /proc and the page's moments from its own
performance timeline, both on the machine's clock. One warm-up run, then the
median of the measured runs, each with the same profile (a daily start).

Memory: the app launched directly, as a user starts it, left alone until the
page has loaded and settled; resident (RSS) and proportional (PSS) memory of
the app and every process it started (the WebKit web and network processes).

With TAVRIN_BENCH_COMPARE naming another binary, the runs alternate between
the two and both are reported.

Usage: startup_bench.py BUILD_DIR [runs]   (default 5 runs)
"""

import statistics
import sys
import time
from pathlib import Path

from window_bench_support import (AppProfile, binaries, process_start_epoch, skip_if_needed,
                                  tavrin_e2e, using)

runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
SETTLE_SECONDS = 5

MOMENTS = [
    ("navigation start (app, GTK, web process up)", "navigation"),
    ("page document received", "response"),
    ("page script run (DOMContentLoaded end)", "script"),
    ("page loaded (load event end)", "loaded"),
    ("first contentful paint (the header)", "painted"),
]


def page_moments(app) -> dict[str, float | None]:
    """Epoch seconds of the page's moments (paint None if WebKit recorded
    none)."""
    origin, response, script, loaded = tavrin_e2e.wait_until(
        app,
        "the load event's end",
        """
        const [n] = performance.getEntriesByType("navigation");
        return n?.loadEventEnd
          ? [performance.timeOrigin, n.responseEnd, n.domContentLoadedEventEnd, n.loadEventEnd]
          : null;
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
    moments = {"navigation": origin, "response": origin + response, "script": origin + script,
               "loaded": origin + loaded, "painted": None if paint is None else origin + paint}
    return {key: None if value is None else value / 1000 for key, value in moments.items()}


def start_up_once(profile: AppProfile) -> dict[str, float | None]:
    with tavrin_e2e.launch(profile) as app:
        app.wait_for("header.app-header")
        started = process_start_epoch(app.driver.app_processes()[0])
        moments = page_moments(app)
    return {key: None if value is None else value - started for key, value in moments.items()}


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


def main() -> None:
    skip_if_needed("startup")
    builds = binaries()
    samples = {label: [] for label, _ in builds}
    memory = {}
    with AppProfile() as profile:
        for label, binary in builds:
            with using(binary):
                start_up_once(profile)  # warm-up: creates the profile, fills the file cache
        for _ in range(runs):
            for label, binary in builds:
                with using(binary):
                    samples[label].append(start_up_once(profile))
        for label, binary in builds:
            with using(binary):
                memory[label] = idle_memory(profile)

    for label, _ in builds:
        print(f"{label}: start-up from process start, median of {runs} runs, in ms:")
        for title, key in MOMENTS:
            values = [s[key] for s in samples[label] if s[key] is not None]
            if values:
                listed = ", ".join(f"{value * 1000:.0f}" for value in values)
                print(f"  {title:<46} {statistics.median(values) * 1000:5.0f}   (runs: {listed})")
        print(f"{label}: idle memory after {SETTLE_SECONDS} s:")
        for name, figures in memory[label]:
            print(f"  {name:<18} RSS {figures['Rss'] / 1024:6.1f} MiB   "
                  f"PSS {figures['Pss'] / 1024:6.1f} MiB")
        rss = sum(f["Rss"] for _, f in memory[label]) / 1024
        pss = sum(f["Pss"] for _, f in memory[label]) / 1024
        print(f"  {'total':<18} RSS {rss:6.1f} MiB   PSS {pss:6.1f} MiB")


if __name__ == "__main__":
    main()
