"""Frame rate of the page while a tile is dragged and while one is resized,
with 20 feed tiles of 20 entries on screen.

Driven through WebKitWebDriver: the pointer presses a tile's header (or its
resize handle) and moves in small steps of 16 ms for about 2 s, then lets go.
The page records the timestamp of every animation frame
(requestAnimationFrame) and of every pointer move; the frame rate is the
number of frames between the first and the last move divided by that time.
The longest gap between two frames is reported too (a stall shows there), and
how long the whole gesture took: the driver sends each move only once the
page has handled the one before, so a page that cannot keep up stretches it.

Usage: drag_bench.py BUILD_DIR [rounds]   (default 3)
"""

import sys
import time

from window_bench_support import (AppProfile, FeedServer, binaries, median, rss_feed, runs_text,
                                  skip_if_needed, tavrin_e2e, using, wait_until_listed,
                                  write_tiles)

ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
TILES = 20
STEPS = 60  # one way; the pointer goes there and back
STEP_MS = 16

START_RECORDING = """
window.__bench = { frames: [], moves: [], stop: false };
const tick = (time) => {
  window.__bench.frames.push(time);
  if (!window.__bench.stop) requestAnimationFrame(tick);
};
requestAnimationFrame(tick);
window.addEventListener("pointermove", (event) => window.__bench.moves.push(performance.now()),
                        { capture: true });
"""

STOP_RECORDING = """
const { frames, moves } = window.__bench;
window.__bench.stop = true;
const first = moves[0], last = moves[moves.length - 1];
const during = frames.filter((time) => time >= first && time <= last);
let gap = 0;
for (let i = 1; i < during.length; i++) gap = Math.max(gap, during[i] - during[i - 1]);
return { fps: (during.length - 1) / ((during[during.length - 1] - during[0]) / 1000),
         gap, moves: moves.length };
"""

def pointer_path(app, start, offset):
    """Press at `start`, move by `offset` and back in small steps, release."""
    moves = []
    for i in list(range(1, STEPS + 1)) + list(range(STEPS - 1, -1, -1)):
        moves.append({"type": "pointerMove", "duration": STEP_MS,
                      "x": round(start[0] + offset[0] * i / STEPS),
                      "y": round(start[1] + offset[1] * i / STEPS)})
    source = {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
              "actions": [{"type": "pointerMove", "duration": 0,
                           "x": round(start[0]), "y": round(start[1])},
                          {"type": "pointerDown", "button": 0}, *moves,
                          {"type": "pointerUp", "button": 0}]}
    # The driver hands each move over once the page has handled the last, so
    # a slow page stretches the whole gesture; give it time.
    started = time.monotonic()
    app.call("POST", "/actions", {"actions": [source]}, timeout=600)
    app.call("DELETE", "/actions")
    return time.monotonic() - started


def measure(app, start, offset):
    app.execute(START_RECORDING)
    seconds = pointer_path(app, start, offset)
    return {**app.execute(STOP_RECORDING), "seconds": seconds}


def main() -> None:
    skip_if_needed("drag")
    builds = binaries()
    results = {(label, kind): [] for label, _ in builds for kind in ("drag", "resize")}
    with FeedServer(lambda name: rss_feed(name, 20)) as server:
        for _ in range(ROUNDS):
            for label, binary in builds:
                with using(binary), AppProfile() as profile:
                    write_tiles(profile, server, TILES)
                    with tavrin_e2e.launch(profile) as app:
                        wait_until_listed(app, TILES)
                        header = app.rect(app.find(".grid-item .tile-header"))
                        start = (header["x"] + 40, header["y"] + header["height"] / 2)
                        results[(label, "drag")].append(measure(app, start, (500, 300)))
                        handle = app.rect(app.find(".grid-item .react-resizable-handle"))
                        start = (handle["x"] + handle["width"] / 2,
                                 handle["y"] + handle["height"] / 2)
                        results[(label, "resize")].append(measure(app, start, (400, 300)))

    print(f"Frame rate with {TILES} feed tiles, pointer moved every {STEP_MS} ms "
          f"(median of {ROUNDS} launches):")
    for kind in ("drag", "resize"):
        for label, _ in builds:
            runs = results[(label, kind)]
            fps = [r["fps"] for r in runs]
            gaps = [r["gap"] for r in runs]
            seconds = [r["seconds"] for r in runs]
            print(f"  {label:<10} {kind:<6}  median {median(fps):5.1f} frames/s "
                  f"(runs: {runs_text(fps, digits=1)}); longest frame gap median "
                  f"{median(gaps):4.0f} ms; the gesture took {median(seconds):4.1f} s "
                  f"(nominal {2 * STEPS * STEP_MS / 1000:.1f} s)")


if __name__ == "__main__":
    main()
