"""207 feeds on 207 host names in the real window: start-up, memory, and
the requests that adding a feed and resizing the window cost.

One loopback server answers every feed after 200 ms (20 entries each); curl
resolves every *.localhost name to loopback, so w1.localhost … w207.localhost
are 207 hosts to the app. Each tile is 2 × 2, three to a row.

Start-up, on the page's own clock (an animation-frame watcher started as soon
as the page's root has rendered, well before the first answer can arrive):
when every tile visible in the main area lists its entries, and when every
feed's data is loaded (no tile loading or failed), counted from the page's
navigation start and from the kernel's start of the app's process. One
warm-up run, then the median of the measured runs.

Memory: PSS (smaps_rollup) of the app and every process it started, 5 s after
every feed's data is loaded.

Requests, counted at the server: per start-up, and the most in hand at once
then; after the last run, adding a 208th feed through "Manage Feeds" (its
address check included), and then widening the window from 1200 to 1400 px,
which moves the grid from 4 to 6 columns and rebuilds it.

Usage: many_hosts_bench.py BUILD_DIR [runs]   (default 3)
"""

import json
import sys
import time

from window_bench_support import (GRID_PROBES, AppProfile, CountingServer, FeedServer, binaries, median, memory_mib,
                                  process_name, process_start_epoch, rss_feed, runs_text,
                                  skip_if_needed, tavrin_e2e, using)
from journey_support import press  # noqa: E402  (window_bench_support puts e2e/ on the path)

RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
FEEDS = 207
DELAY = 0.2
SETTLE = 5.0

WATCH = """
const [count, done] = arguments;
""" + GRID_PROBES + """const installed = performance.now();
const early = !visibleListed();
let visible = null;
const check = () => {
  const now = performance.now();
  if (visible === null && visibleListed()) visible = now;
  if (visible !== null && allLoaded()) return done({ installed, early, visible, all: now });
  requestAnimationFrame(check);
};
requestAnimationFrame(check);
"""


def feed_url(server: FeedServer, n: int) -> str:
    return f"http://w{n}.localhost:{server.port}/feed/{n}.xml"


def write_document(profile: AppProfile, server: FeedServer) -> None:
    feeds, tiles = [], []
    for n in range(1, FEEDS + 1):
        feeds.append({"id": f"feed-{n}", "title": f"Feed {n}", "url": feed_url(server, n),
                      "refreshInterval": 30})
        tiles.append({"id": f"tile-{n}", "type": "rss", "feedId": f"feed-{n}",
                      "layout": {"x": (n - 1) % 3 * 2, "y": (n - 1) // 3 * 2, "w": 2, "h": 2},
                      "style": {}, "displayMode": "compact"})
    profile.write_data(json.dumps({"feeds": feeds, "watches": [], "tiles": tiles}))


def app_pids(app) -> list[int]:
    return [pid for pid in app.driver.app_processes()
            if process_name(pid) in ("app", "web process", "network process")]


def start_once(profile: AppProfile, server: CountingServer) -> dict:
    server.arrivals.clear()
    server.restart_counts()
    with tavrin_e2e.launch(profile) as app:
        seen = app.execute_async(WATCH, FEEDS, timeout=120)
        origin = app.execute("return performance.timeOrigin;") / 1000
        pids = app_pids(app)
        started = process_start_epoch(pids[0])
        time.sleep(SETTLE)
        memory = {process_name(pid): memory_mib(pid)[0] for pid in pids}
    first_request = min(at for at, _ in server.arrivals) - origin
    return {
        "visible": seen["visible"] / 1000,
        "all": seen["all"] / 1000,
        "boot": origin - started,
        "first_request": first_request,
        "early": seen["early"],
        "memory": memory,
        "requests": len(server.arrivals),
        "most": server.most,
    }


def requests_since(server: FeedServer, mark: int, wait: float = 3.0) -> list[str]:
    """The paths requested after the first `mark` requests, once `wait`
    seconds have passed without a new one."""
    last = -1
    while last != len(server.arrivals):
        last = len(server.arrivals)
        time.sleep(wait)
    return [path for _, path in server.arrivals[mark:]]


def add_and_resize(profile: AppProfile, server: FeedServer) -> tuple[list[str], list[str], bool]:
    with tavrin_e2e.launch(profile) as app:
        app.execute_async(WATCH, FEEDS, timeout=120)
        mark = len(server.arrivals)
        press(app, app.find(".header-buttons .btn-primary:nth-child(2)"))
        app.type_text(app.wait_for("#feed-url"), feed_url(server, FEEDS + 1))
        press(app, app.find(".add-feed-section button[type=submit]"))
        tavrin_e2e.wait_until(app, "the new feed's tile", """
            return document.querySelectorAll('.grid-item').length === arguments[0]
              && !document.querySelector('.tavrin-tile.loading');""", FEEDS + 1, timeout=30)
        press(app, app.find(".feed-manager .btn-close"))
        added = requests_since(server, mark)

        mark = len(server.arrivals)
        width = app.execute("return document.querySelector('.grid-item').offsetWidth;")
        app.set_window_size(1400, 800)
        narrowed = tavrin_e2e.wait_until(app, "the grid at six columns", """
            return document.querySelector('.grid-item').offsetWidth < arguments[0] * 0.85;""",
                                         width)
        resized = requests_since(server, mark)
    return added, resized, bool(narrowed)


def main() -> None:
    skip_if_needed("many_hosts")
    builds = binaries()
    runs = {label: [] for label, _ in builds}
    counts = {}
    with CountingServer(lambda name: rss_feed(name, 20), delay=DELAY) as server:
        for label, binary in builds:
            with using(binary), AppProfile() as profile:
                write_document(profile, server)
                start_once(profile, server)  # warm-up: creates the web profile, fills caches
                for _ in range(RUNS):
                    runs[label].append(start_once(profile, server))
                counts[label] = add_and_resize(profile, server)

    print(f"{FEEDS} feeds on {FEEDS} host names, answered after {DELAY * 1000:.0f} ms; "
          f"median of {RUNS} runs (each run listed):")
    for label, _ in builds:
        measured = runs[label]
        def line(title: str, values: list[float]) -> None:
            print(f"  {title:<52} {median(values) * 1000:5.0f} ms   ({runs_text(values, 1000)})")
        print(f"{label}:")
        line("page start to every visible tile listing", [r["visible"] for r in measured])
        line("page start to every feed's data loaded", [r["all"] for r in measured])
        line("page start to the first feed request", [r["first_request"] for r in measured])
        line("process start to page start", [r["boot"] for r in measured])
        line("process start to every visible tile listing",
             [r["boot"] + r["visible"] for r in measured])
        line("process start to every feed's data loaded", [r["boot"] + r["all"] for r in measured])
        if not all(r["early"] for r in measured):
            print("  (in some runs the visible tiles were listed before the watcher started)")
        print(f"  requests per start-up: {runs_text([r['requests'] for r in measured])}")
        print(f"  most requests in flight at once: {runs_text([r['most'] for r in measured])}")
        names = sorted(measured[0]["memory"])
        pss = {name: median([r["memory"][name] for r in measured]) for name in names}
        print(f"  PSS {SETTLE:.0f} s after loading: {sum(pss.values()):.0f} MiB ("
              + ", ".join(f"{name} {pss[name]:.0f}" for name in names) + ")")
        added, resized, narrowed = counts[label]
        shown = ", ".join(added[:3]) + (", …" if len(added) > 3 else "")
        print(f"  adding a feed to {FEEDS}: {len(added)} request(s) ({shown})")
        print(f"  resizing 1200 -> 1400 px (grid rebuilt: {narrowed}): {len(resized)} request(s)")


if __name__ == "__main__":
    main()
