"""What the benchmarks of the real window share: generated feeds on a
loopback server, app profiles holding N feed tiles, the app's processes with
their memory and CPU time, and medians.

Every benchmark takes the build folder as its first argument. To compare two
builds in one run (the machine's load then hits both alike), name the other
binary in TAVRIN_BENCH_COMPARE: each benchmark then alternates between the two
and reports both. Variables meant for WebKit (for example
WEBKIT_DISABLE_COMPOSITING_MODE=1) reach the app through the environment.
"""

from __future__ import annotations

import asyncio
import contextlib
import json
import os
import statistics
import sys
import threading
import time
from pathlib import Path
from typing import Callable, Iterator

BENCH = Path(__file__).resolve().parent
sys.path.insert(0, str(BENCH.parent / "e2e"))

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
os.environ.setdefault("TAVRIN_BINARY", str(build / "tavrin-rss"))

import tavrin_e2e  # noqa: E402
from tavrin_e2e import AppProfile  # noqa: E402


def binaries() -> list[tuple[str, Path]]:
    """(label, binary) of each build to measure: this build, and the one in
    TAVRIN_BENCH_COMPARE when set."""
    chosen = [("this build", tavrin_e2e.BINARY)]
    other = os.environ.get("TAVRIN_BENCH_COMPARE")
    if other:
        chosen.insert(0, ("compared", Path(other).resolve()))
    return chosen


@contextlib.contextmanager
def using(binary: Path) -> Iterator[None]:
    """Makes the e2e driver launch `binary` inside the block."""
    kept = tavrin_e2e.BINARY
    tavrin_e2e.BINARY = binary
    try:
        yield
    finally:
        tavrin_e2e.BINARY = kept


def skip_if_needed(name: str) -> None:
    reason = tavrin_e2e.skip_reason()
    if reason is not None:
        print(f"{name}: skipped: {reason}")
        sys.exit(0)


# --- feeds --------------------------------------------------------------------


def rss_feed(name: str, items: int) -> bytes:
    """An RSS 2.0 feed of `items` entries of about 330 bytes each, the size
    of a typical podcast or news entry without its full text."""
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>\n<rss version="2.0"><channel>'
        f"<title>Feed {name}</title><link>https://example.org/{name}/</link>"
        f"<description>Generated feed {name}</description>\n"
    ]
    for i in range(items):
        minute, second = divmod(i % 3600, 60)
        parts.append(
            f"<item><title>Story {i} of feed {name}: what happened today</title>"
            f"<link>https://example.org/{name}/story/{i}</link>"
            "<description>&lt;p&gt;What happened today, in a sentence or two of "
            "escaped HTML, as feeds carry it.&lt;/p&gt;</description>"
            f"<pubDate>Mon, 15 Jan 2024 10:{minute:02d}:{second:02d} +0100</pubDate>"
            f"<guid>https://example.org/{name}/story/{i}</guid></item>\n"
        )
    parts.append("</channel></rss>\n")
    return "".join(parts).encode()


class FeedServer:
    """A loopback HTTP/1.1 server on one asyncio thread. GET /feed/<name>.xml
    answers `body_for(name)` (cached) after `delay` seconds; every answer
    closes its connection, as a slow feed site's would. Hundreds of clients
    may connect at once: one thread multiplexes them and the listen queue is
    deep, so the server is not what is measured."""

    def __init__(self, body_for: Callable[[str], bytes], delay: float = 0.0) -> None:
        self.body_for = body_for
        self.delay = delay
        self.served = 0
        # (arrival time since the epoch, path) of every request, in order.
        self.arrivals: list[tuple[float, str]] = []
        self._bodies: dict[str, bytes] = {}
        self._loop = asyncio.new_event_loop()
        self._ready = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self.port = 0

    def url(self, name: str) -> str:
        return f"http://127.0.0.1:{self.port}/feed/{name}.xml"

    def body(self, name: str) -> bytes:
        if name not in self._bodies:
            self._bodies[name] = self.body_for(name)
        return self._bodies[name]

    async def _answer(self, reader: asyncio.StreamReader, writer: asyncio.StreamWriter) -> None:
        try:
            request = await reader.readuntil(b"\r\n\r\n")
            path = request.split(b" ", 2)[1].decode()
            self.arrivals.append((time.time(), path))
            if self.delay:
                await asyncio.sleep(self.delay)
            name = path.removeprefix("/feed/").removesuffix(".xml")
            if path.startswith("/feed/") and path.endswith(".xml"):
                status, body = b"200 OK", self.body(name)
            else:
                status, body = b"404 Not Found", b"not here"
            writer.write(b"HTTP/1.1 " + status + b"\r\nContent-Type: application/rss+xml\r\n"
                         b"Content-Length: " + str(len(body)).encode() +
                         b"\r\nConnection: close\r\n\r\n")
            writer.write(body)
            await writer.drain()
            self.served += 1
        except (OSError, asyncio.IncompleteReadError):
            pass
        finally:
            writer.close()

    def _run(self) -> None:
        asyncio.set_event_loop(self._loop)
        server = self._loop.run_until_complete(
            asyncio.start_server(self._answer, "127.0.0.1", 0, backlog=1024))
        self.port = server.sockets[0].getsockname()[1]
        self._ready.set()
        self._loop.run_forever()
        server.close()

    def __enter__(self) -> FeedServer:
        self._thread.start()
        self._ready.wait()
        return self

    def __exit__(self, *_: object) -> None:
        self._loop.call_soon_threadsafe(self._loop.stop)
        self._thread.join(timeout=5)


class CountingServer(FeedServer):
    """The feed server, counting the requests in hand at once (from a
    connection's arrival to the end of its answer). Everything runs on its
    one asyncio thread, so the counts need no lock."""

    def __init__(self, body_for: Callable[[str], bytes], delay: float = 0.0) -> None:
        super().__init__(body_for, delay)
        self.in_flight = 0
        self.most = 0
        self.first_arrival: float | None = None
        self.last_answer: float | None = None

    def restart_counts(self) -> None:
        """Forgets the most in flight and the first and last times so far."""
        self.most = self.in_flight
        self.first_arrival = None
        self.last_answer = None

    async def _answer(self, reader: asyncio.StreamReader, writer: asyncio.StreamWriter) -> None:
        self.in_flight += 1
        self.most = max(self.most, self.in_flight)
        if self.first_arrival is None:
            self.first_arrival = time.monotonic()
        try:
            await super()._answer(reader, writer)
        finally:
            self.in_flight -= 1
            self.last_answer = time.monotonic()


def write_tiles(profile: AppProfile, server: FeedServer, count: int) -> None:
    """Stores a document with `count` feeds, each shown by a 2 × 2 feed tile,
    six tiles to a row of the 12-column grid."""
    feeds, tiles = [], []
    for i in range(count):
        feeds.append({"id": f"feed-{i}", "title": f"Feed {i}", "url": server.url(str(i)),
                      "refreshInterval": 30})
        tiles.append({"id": f"tile-{i}", "type": "feed", "feedId": f"feed-{i}",
                      "layout": {"x": (i % 6) * 2, "y": (i // 6) * 2, "w": 2, "h": 2}})
    profile.write_data(json.dumps({"feeds": feeds, "watches": [], "tiles": tiles}))


# --- processes ----------------------------------------------------------------

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def process_name(pid: int) -> str:
    """The app, or which WebKit helper the process is."""
    try:
        name = Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "gone"
    return {"WebKitWebProces": "web process", "WebKitNetworkPr": "network process"}.get(
        name, "app" if name.startswith("tavrin") else name)


def memory_mib(pid: int) -> tuple[float, float]:
    """Proportional (PSS) and private dirty memory of `pid` in MiB. PSS
    splits each shared page among the processes mapping it, so it drops while
    other WebKit apps run; the private dirty pages (heaps, caches, the
    libraries' relocated data) are this process's own whatever else runs."""
    figures = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        key, _, rest = line.partition(":")
        if key in ("Pss", "Private_Dirty"):
            figures[key] = int(rest.split()[0]) / 1024
    return figures["Pss"], figures["Private_Dirty"]


def process_start_epoch(pid: int) -> float:
    """When the kernel started `pid`, in seconds since the epoch."""
    stat = Path(f"/proc/{pid}/stat").read_text()
    ticks = int(stat[stat.rindex(")") + 2:].split()[19])
    boot_epoch = time.time() - time.clock_gettime(time.CLOCK_BOOTTIME)
    return boot_epoch + ticks / CLOCK_TICKS


def cpu_seconds(pid: int) -> float:
    """User plus system CPU time `pid` has used so far."""
    stat = Path(f"/proc/{pid}/stat").read_text()
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


# Script pieces for start-up watchers, given `count` (the grid's tile count):
# `cells()`, `visibleListed()` (every tile in the main area's visible band
# lists entries) and `allLoaded()` (no tile loading or in its error view).
GRID_PROBES = """
const cells = () => [...document.querySelectorAll('.grid-item')];
function visibleListed() {
  const main = document.querySelector('.app-main');
  const all = cells();
  if (!main || all.length !== count) return false;
  const band = main.getBoundingClientRect();
  const seen = all.filter((cell) => {
    const box = cell.getBoundingClientRect();
    return box.top < band.bottom && box.bottom > band.top;
  });
  return seen.length > 0 && seen.every((cell) => cell.querySelector('.item-title'));
}
function allLoaded() {
  const all = cells();
  return all.length === count && all.every((cell) => {
    const tile = cell.querySelector('.tavrin-tile');
    return tile && !tile.classList.contains('loading') && !tile.classList.contains('error');
  });
}
"""


ALL_LISTED = """
if (arguments[0] === 0) return !!document.querySelector('.empty-state');
const tiles = document.querySelectorAll('.grid-item');
return tiles.length === arguments[0] && [...tiles].every((tile) => {
  const root = tile.querySelector('.tavrin-tile');
  const drawn = tile.querySelector('.tile-content')?.childElementCount > 0;
  return root && !root.matches('.loading, .error') && (!drawn || tile.querySelector('.item-title'));
});
"""


def wait_until_listed(app: tavrin_e2e.Session, tiles: int) -> None:
    """Waits until the page shows `tiles` feed tiles, each with its entries
    (listed, or only counted in its header while it is far from view), and
    has drawn them (two animation frames later a rendering update that
    includes them has run)."""
    tavrin_e2e.wait_until(app, f"{tiles} tiles listed", ALL_LISTED, tiles, timeout=120)
    app.execute_async("const done = arguments[0];"
                      "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")


# --- figures ------------------------------------------------------------------


def median(values: list[float]) -> float:
    return statistics.median(values)


def runs_text(values: list[float], scale: float = 1.0, digits: int = 0) -> str:
    return ", ".join(f"{value * scale:.{digits}f}" for value in values)
