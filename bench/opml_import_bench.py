"""Importing a 5,000-outline OPML list in the real window, through the real
GTK file chooser, on a fresh profile.

Figures, all on the page's own clock from the moment Enter is pressed in the
chooser: when the result line shows (the host has read the file, the page has
decoded, parsed and mapped it, and the grid has rendered the 5,000 new tiles
in the same commit), the longest stretch the page's thread stays busy in the
15 s that follow (how long the window is frozen at most; the 5,000 new tiles
all start fetching meanwhile, from a loopback port that refuses), and when the
one save holding all 5,000 feeds is on disk (seen from outside, so coarser).

Usage: opml_import_bench.py BUILD_DIR [outlines]   (default 5000)
"""

import os
import socket
import sys
import time
from pathlib import Path

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
count = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
os.environ.setdefault("TAVRIN_BINARY", str(build / "tavrin-rss"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

import tavrin_e2e  # noqa: E402
from journey_support import answer_file_dialog, press, wait_for_file  # noqa: E402
from tavrin_e2e import AppProfile, launch, wait_until  # noqa: E402

WATCH_SECONDS = 15

# The longest stretch the page's thread was busy (a 20 ms timer that comes
# late by that much: animation frames are no measure here, since WebKit stops
# them while the chooser covers the window), and the moment the result line
# changes, both on the page's clock.
MONITOR = """
const probe = { start: 0, result: 0, worst: 0, last: performance.now(), stalls: [] };
window.__probe = probe;
setInterval(() => {
  const now = performance.now();
  const gap = now - probe.last;
  if (probe.start && gap > probe.worst) probe.worst = gap;
  if (probe.start && gap > 250) probe.stalls.push([probe.last - probe.start, gap]);
  probe.last = now;
}, 20);
new MutationObserver(() => {
  if (!probe.result && document.querySelector('.import-export-result')?.textContent)
    probe.result = performance.now();
}).observe(document.body, { subtree: true, childList: true, characterData: true });
"""


def refused_port() -> int:
    """A loopback port nothing listens on: every fetch fails at once."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def opml_list(size: int, port: int) -> str:
    folders = []
    for folder in range(0, size, 100):
        outlines = "".join(
            f'<outline type="rss" text="Feed {i}" htmlUrl="https://site{i}.example.invalid/" '
            f'xmlUrl="http://127.0.0.1:{port}/feed-{i}.xml"/>\n'
            for i in range(folder, min(folder + 100, size)))
        folders.append(f'<outline text="Folder {folder // 100}">\n{outlines}</outline>\n')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<opml version="2.0"><head>'
            f'<title>Big list</title></head><body>\n{"".join(folders)}</body></opml>\n')


def main() -> None:
    reason = tavrin_e2e.skip_reason()
    if reason:
        print(f"skipped: {reason}")
        return
    with AppProfile() as profile:
        path = profile.root / "big.opml"
        path.write_text(opml_list(count, refused_port()))
        with launch(profile) as app:
            app.execute(MONITOR)
            press(app, app.wait_for(".header-buttons .btn-primary:nth-child(2)"))
            button = wait_until(app, "the import button", """
                return [...document.querySelectorAll('.import-export-section button')]
                  .find((b) => b.textContent === 'Import OPML…');""")
            press(app, button)
            started = []

            def start_clocks():
                app.execute("window.__probe.start = performance.now();")
                started.append(time.monotonic())

            answer_file_dialog("Import OPML", path, before_enter=start_clocks)
            text = wait_until(app, "the result line", """
                return window.__probe.result
                  && document.querySelector('.import-export-result').textContent;""",
                              timeout=120)
            wait_for_file(profile, f"{count} feeds", lambda d: len(d["feeds"]) == count,
                          timeout=120)
            saved = time.monotonic() - started[0]
            time.sleep(WATCH_SECONDS)
            probe = app.execute("return window.__probe;")
        size_kib = path.stat().st_size / 1024
        print(f"list: {count} outlines in {count // 100 or 1} folders, {size_kib:.0f} KiB")
        print(f"result line: {text!r}")
        print(f"result line shown after      {probe['result'] - probe['start']:8.0f} ms")
        print(f"longest busy stretch in {WATCH_SECONDS} s {probe['worst']:8.0f} ms")
        print(f"save on disk after (outside) {saved * 1000:8.0f} ms")
        stalls = ", ".join(f"{gap:.0f} ms at {at:.0f} ms" for at, gap in probe["stalls"])
        print(f"busy stretches over 250 ms:  {stalls or 'none'}")


if __name__ == "__main__":
    main()
