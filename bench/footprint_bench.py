"""Memory and CPU time of the app after start-up, with 0, 20 and 100 feed
tiles of 20 entries each (served on loopback).

The app starts through WebKitWebDriver and counts as ready once the page
shows every tile with its entries (the driver then stays silent). From then
on: the CPU time (user + system) that all three processes (the app, the
WebKit web process, the WebKit network process) spend in the next 10 s; the
memory of each at the end of those 10 s, proportional (PSS) and private dirty
(from /proc/<pid>/smaps_rollup; PSS shares out the library pages that other
running WebKit apps map too, private dirty pages do not depend on them); and
the CPU they spend in the 10 s after that, as a share of one core (idle).
Also when the page was ready, counted from the kernel's start of the app.

Usage: footprint_bench.py BUILD_DIR [rounds]   (default 1; memory barely
varies between runs, CPU time does)
"""

import sys
import time

from window_bench_support import (AppProfile, FeedServer, binaries, cpu_seconds, median,
                                  memory_mib, process_name, process_start_epoch, rss_feed,
                                  skip_if_needed, tavrin_e2e, using, wait_until_listed,
                                  write_tiles)

ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 1
TILE_COUNTS = [0, 20, 100]
WINDOW = 10.0


def measure(server: FeedServer, tiles: int) -> dict:
    with AppProfile() as profile:
        write_tiles(profile, server, tiles)
        with tavrin_e2e.launch(profile) as app:
            wait_until_listed(app, tiles)
            ready = time.time()
            # The app and the WebKit processes it started (not passing helpers).
            pids = [pid for pid in app.driver.app_processes()
                    if process_name(pid) in ("app", "web process", "network process")]
            started = process_start_epoch(pids[0])
            names = {pid: process_name(pid) for pid in pids}
            cpu_at_ready = {pid: cpu_seconds(pid) for pid in pids}
            time.sleep(WINDOW)
            cpu_settled = {pid: cpu_seconds(pid) for pid in pids}
            memory = {names[pid]: memory_mib(pid) for pid in pids}
            time.sleep(WINDOW)
            cpu_idle = {pid: cpu_seconds(pid) for pid in pids}
    return {
        "ready": ready - started,
        "memory": memory,
        "after_ready": {names[p]: cpu_settled[p] - cpu_at_ready[p] for p in pids},
        "idle": sum(cpu_idle[p] - cpu_settled[p] for p in pids) / WINDOW,
    }


def main() -> None:
    skip_if_needed("footprint")
    builds = binaries()
    results = {(label, tiles): [] for label, _ in builds for tiles in TILE_COUNTS}
    with FeedServer(lambda name: rss_feed(name, 20)) as server:
        for _ in range(ROUNDS):
            for tiles in TILE_COUNTS:
                for label, binary in builds:
                    with using(binary):
                        results[(label, tiles)].append(measure(server, tiles))

    print(f"Footprint after start-up (median of {ROUNDS}), in MiB: app / network process / "
          f"web process; CPU in the {WINDOW:.0f} s after ready; idle = the {WINDOW:.0f} s after "
          "that:")
    for tiles in TILE_COUNTS:
        for label, _ in builds:
            runs = results[(label, tiles)]
            names = sorted(runs[0]["memory"])
            pss = {name: median([r["memory"][name][0] for r in runs]) for name in names}
            own = {name: median([r["memory"][name][1] for r in runs]) for name in names}
            cpu = {name: median([r["after_ready"][name] for r in runs]) for name in names}
            print(f"  {label:<10} {tiles:>3} tiles: PSS {sum(pss.values()):4.0f} ("
                  + " / ".join(f"{pss[name]:.0f}" for name in names)
                  + f"), private dirty {sum(own.values()):4.0f} ("
                  + " / ".join(f"{own[name]:.0f}" for name in names)
                  + f"); CPU after ready {sum(cpu.values()):5.2f} s ("
                  + " / ".join(f"{cpu[name]:.2f}" for name in names)
                  + f"); idle {median([r['idle'] for r in runs]) * 100:4.1f} % of a core; "
                  f"ready {median([r['ready'] for r in runs]):4.2f} s after process start")


if __name__ == "__main__":
    main()
