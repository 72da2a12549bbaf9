"""The world around the app in end-to-end journeys, all on this machine: a
loopback web server for feeds and pictures, a stand-in for the chart service,
a default web browser that only writes down the links it is handed, and a
launch that leaves a screenshot behind when a journey fails.
"""

from __future__ import annotations

import contextlib
import http.server
import json
import re
import stat
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib
from pathlib import Path
from typing import Any, Callable, Iterator
from xml.sax.saxutils import escape

import tavrin_e2e
from tavrin_e2e import AppProfile, Element, Session, wait_until


# --- loopback web server ------------------------------------------------------


class LoopbackServer:
    """An HTTP server on 127.0.0.1 in a thread of its own. It answers the
    pages added with `add` by their path (query included) and 404 otherwise;
    `hold` keeps answers for a path back until the journey lets them go."""

    def __init__(self) -> None:
        self.pages: dict[str, tuple[str, bytes]] = {}
        self.requests: list[str] = []
        self._gates: dict[str, threading.Event] = {}
        self._gates_after: dict[str, int] = {}
        self.down = False
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self) -> None:
                if owner.down:
                    # A server that went away: the connection closes unanswered.
                    self.close_connection = True
                    return
                owner.requests.append(self.path)
                gate = owner._gates.get(self.path)
                if gate is not None and owner.requests.count(self.path) > owner._gates_after[self.path]:
                    gate.wait(timeout=30)
                status, content_type, body = owner.respond(self.path)
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_: object) -> None:
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    @property
    def base(self) -> str:
        return f"http://127.0.0.1:{self._server.server_address[1]}"

    def url(self, path: str) -> str:
        return self.base + path

    def add(self, path: str, body: bytes | str, content_type: str) -> str:
        """Serves `body` at `path` from now on; returns the full address."""
        self.pages[path] = (content_type, body.encode() if isinstance(body, str) else body)
        return self.url(path)

    def hold(self, path: str, after: int = 0) -> threading.Event:
        """Answers for `path`, past the first `after` ones, wait until the
        returned event is set."""
        self._gates_after[path] = after
        return self._gates.setdefault(path, threading.Event())

    def respond(self, path: str) -> tuple[int, str, bytes]:
        if path in self.pages:
            content_type, body = self.pages[path]
            return 200, content_type, body
        return 404, "text/plain", b"not here"

    def __enter__(self) -> LoopbackServer:
        self._thread.start()
        return self

    def __exit__(self, *_: object) -> None:
        for gate in self._gates.values():
            gate.set()
        self._server.shutdown()
        self._server.server_close()


def rss_document(title: str, items: list[dict[str, str]]) -> str:
    """An RSS 2.0 channel; each item may have title, link, description,
    pubDate and enclosure (a picture address)."""
    entries = []
    for item in items:
        parts = [f"<{key}>{escape(item[key])}</{key}>"
                 for key in ("title", "link", "description", "pubDate") if key in item]
        if "enclosure" in item:
            picture = escape(item["enclosure"])
            parts.append(f'<enclosure url="{picture}" type="image/png" length="0"/>')
        entries.append("<item>" + "".join(parts) + "</item>")
    return ('<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel>'
            f"<title>{escape(title)}</title><link>https://example.invalid/</link>"
            f"<description>{escape(title)}</description>{''.join(entries)}</channel></rss>")


def png_picture(width: int, height: int, top: tuple[int, int, int],
                bottom: tuple[int, int, int]) -> bytes:
    """A PNG of a vertical gradient between two colours, for thumbnails."""
    rows = bytearray()
    for y in range(height):
        share = y / max(height - 1, 1)
        pixel = bytes(round(a + (b - a) * share) for a, b in zip(top, bottom))
        rows += b"\x00" + pixel * width

    def chunk(kind: bytes, data: bytes) -> bytes:
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


# --- chart service stand-in ---------------------------------------------------

CHART_PATH = "/v8/finance/chart"


def chart_document(symbol: str, open_price: float, close_price: float, *,
                   currency: str | None = "USD", long_name: str | None = None,
                   earlier_closes: tuple[float, ...] = (),
                   bar_time: int | None = None) -> dict[str, Any]:
    """A chart answer the app accepts. Its latest daily bar opens at
    `open_price` and closes at `close_price` at `bar_time` (epoch seconds; an
    hour ago by default); `earlier_closes`, oldest first, come a day apart
    before it."""
    last = int(time.time()) - 3600 if bar_time is None else bar_time
    times = [last - 86400 * (len(earlier_closes) - n) for n in range(len(earlier_closes))] + [last]
    opens = [*earlier_closes, open_price]
    closes = [*earlier_closes, close_price]
    period = {"timezone": "EST", "start": last - 5400, "end": last + 18000, "gmtoffset": -18000}
    meta = {
        "currency": currency, "symbol": symbol, "exchangeName": "NMS", "instrumentType": "EQUITY",
        "regularMarketTime": last, "gmtoffset": -18000, "timezone": "EST",
        "exchangeTimezoneName": "America/New_York", "regularMarketPrice": close_price,
        "chartPreviousClose": open_price, "priceHint": 2,
        "currentTradingPeriod": {"pre": period, "regular": period, "post": period},
        "dataGranularity": "1d", "range": "1mo", "validRanges": ["1d", "1mo"],
    }
    if long_name is not None:
        meta["longName"] = long_name
    quote = {"open": opens, "high": [max(pair) for pair in zip(opens, closes)],
             "low": [min(pair) for pair in zip(opens, closes)], "close": closes,
             "volume": [1000] * len(closes)}
    return {"chart": {"result": [{"meta": meta, "timestamp": times,
                                  "indicators": {"quote": [quote]}}], "error": None}}


class ChartService(LoopbackServer):
    """Answers the app's chart requests from a table of symbol -> (open,
    close) of one recent bar, or -> a whole chart answer; a request for
    another symbol, or with other parameters than the app's fixed ones, gets
    a 404 and so no row in the tile."""

    def __init__(self, bars: dict[str, tuple[float, float] | dict[str, Any]]) -> None:
        super().__init__()
        self.bars = bars

    @property
    def endpoint(self) -> str:
        """The value for TAVRIN_QUOTE_SERVICE_URL."""
        return self.url(CHART_PATH)

    def requested_symbols(self) -> list[str]:
        return [urllib.parse.unquote(path.split("?")[0].rsplit("/", 1)[1])
                for path in self.requests if path.startswith(CHART_PATH + "/")]

    def respond(self, path: str) -> tuple[int, str, bytes]:
        address, _, query = path.partition("?")
        symbol = urllib.parse.unquote(address.removeprefix(CHART_PATH + "/"))
        expected = {"symbol": [symbol], "interval": ["1d"], "range": ["1mo"],
                    "events": ["div|split|capitalGains"]}
        if (address.startswith(CHART_PATH + "/") and symbol in self.bars
                and urllib.parse.parse_qs(query) == expected):
            answer = self.bars[symbol]
            if not isinstance(answer, dict):
                answer = chart_document(symbol, *answer)
            body = json.dumps(answer).encode()
            return 200, "application/json", body
        return 404, "text/plain", b"unknown chart"


# --- default web browser ------------------------------------------------------


class RecordingBrowser:
    """Makes a small script the profile's default handler for http and https
    links, through the desktop's own registry (a desktop entry in the data
    home and mimeapps.list in the config home); the script appends every
    link it is started with to a file, one per line."""

    DESKTOP_ID = "tavrin-e2e-browser.desktop"

    def __init__(self, profile: AppProfile) -> None:
        self.log = profile.root / "opened-links"
        script = profile.root / "record-link"
        script.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{self.log}'\n")
        script.chmod(script.stat().st_mode | stat.S_IXUSR)

        applications = profile.data_home / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        (applications / self.DESKTOP_ID).write_text(
            "[Desktop Entry]\nType=Application\nName=Link recorder\nNoDisplay=true\n"
            f"Exec={script} %u\n"
            "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
        (profile.home / ".config" / "mimeapps.list").write_text(
            "[Default Applications]\n"
            f"x-scheme-handler/http={self.DESKTOP_ID}\n"
            f"x-scheme-handler/https={self.DESKTOP_ID}\n")

    def opened(self) -> list[str]:
        try:
            return self.log.read_text().splitlines()
        except FileNotFoundError:
            return []

    def wait_for(self, count: int, timeout: float = 15) -> list[str]:
        """The links opened so far, once there are at least `count`."""
        return poll(f"{count} link(s) handed to the default web browser", self.opened,
                    lambda links: len(links) >= count, timeout)


# --- the app ------------------------------------------------------------------


@contextlib.contextmanager
def app_window(test_id: str, profile: AppProfile, env: dict[str, str] | None = None,
               bus_address: str | None = None) -> Iterator[Session]:
    """tavrin_e2e.launch, plus a screenshot of the window when the body
    fails; its path is printed with the failure."""
    with tavrin_e2e.launch(profile, env, bus_address) as app:
        try:
            yield app
        except BaseException:
            with contextlib.suppress(Exception):
                name = re.sub(r"[^A-Za-z0-9_.-]+", "-", test_id)
                path = app.screenshot(f"{name}-{int(time.time())}", folder="failures")
                print(f"\nwindow at the failure: {path}", file=sys.stderr)
            raise


def settle(app: Session) -> None:
    """Parks the pointer where it hovers nothing and waits until every
    transition has ended (only the endless spin of a loading refresh
    button may run), so a screenshot shows the resting page."""
    app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                 "actions": [{"type": "pointerMove", "duration": 0, "x": 1, "y": 1}]})
    wait_until(app, "transitions ended", """
        return document.getAnimations().every(
            (a) => a.playState !== 'running' || a.effect.getTiming().iterations === Infinity);""")


def press(app: Session, element: Element) -> None:
    """Clicks `element` as a user would. WebKitWebDriver does not scroll an
    element inside a scrolling box (a dialog's content) into view by itself,
    so the page does that first."""
    app.execute("arguments[0].scrollIntoView({block: 'center'});", element)
    app.click(element)


# Script prelude: `cell`, the grid cell of the tile titled arguments[0].
FIND_CELL = """
    const cell = [...document.querySelectorAll('.grid-item')]
      .find((c) => c.querySelector('.tile-header h3')?.textContent === arguments[0]);"""


def in_tile(app: Session, title: str, css: str) -> Element:
    """The first element matching `css` in the tile titled `title`."""
    found = app.execute(FIND_CELL + "return cell?.querySelector(arguments[1]);", title, css)
    if found is None:
        raise AssertionError(f"no {css} in a tile titled {title!r}")
    return found


# --- waiting ------------------------------------------------------------------


def poll(what: str, read: Callable[[], Any], check: Callable[[Any], bool],
         timeout: float = 15) -> Any:
    """Calls `read` until `check` holds for its value, and returns that value.
    On timeout fails with `what` and the last value read."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if check(value):
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"not seen within {timeout} s: {what}\nlast seen: {value!r}")
        time.sleep(0.05)


def stored_document(profile: AppProfile) -> Any:
    """The stored document parsed, or its raw text while it is not JSON."""
    text = profile.read_data()
    try:
        return json.loads(text or "")
    except ValueError:
        return text


def wait_for_file(profile: AppProfile, what: str, check: Callable[[dict], bool],
                  timeout: float = 15) -> dict[str, Any]:
    """Polls the stored document until `check(document)` holds; returns it."""
    return poll(f"app_data.json holding {what}", lambda: stored_document(profile),
                lambda document: isinstance(document, dict) and check(document), timeout)


# --- the desktop's file dialogs -----------------------------------------------


def _xdotool(*args: str) -> str:
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)
    return done.stdout.strip() if done.returncode == 0 else ""


def _dialog_windows(title: str) -> list[str]:
    return _xdotool("search", "--onlyvisible", "--name", f"^{title}$").split()


def answer_file_dialog(title: str, path: Path, saving: bool = False, timeout: float = 15,
                       before_enter: Callable[[], None] = lambda: None) -> None:
    """Types `path` into the app's open (or save) dialog titled `title` with
    real key events, as a user would at the keyboard, and presses Enter;
    returns once the dialog has closed. The open dialog takes a path after
    Ctrl+L; in the save dialog the name field has focus and takes a whole path
    in place of the name. A dialog that has only just appeared may drop the
    first keys, so a dialog still open a while after Enter gets the path
    again. `before_enter` runs right before the (first) Enter; benchmarks
    start their clocks there."""
    window = poll(f"a file dialog titled {title!r}", lambda: _dialog_windows(title), bool,
                  timeout)[0]
    time.sleep(0.5)  # let the dialog finish building before keys arrive
    for attempt in range(3):
        if window not in _dialog_windows(title):
            return
        _xdotool("windowfocus", "--sync", window)
        if not saving:
            _xdotool("key", "--clearmodifiers", "ctrl+l")
            time.sleep(0.3)  # the location field appears after Ctrl+L
        _xdotool("key", "--clearmodifiers", "ctrl+a")
        _xdotool("type", "--delay", "20", str(path))
        time.sleep(0.3)
        if attempt == 0:
            before_enter()
        _xdotool("key", "Return")
        with contextlib.suppress(AssertionError):
            poll(f"the dialog {title!r} closed", lambda: window in _dialog_windows(title),
                 lambda still_open: not still_open, timeout / 2)
            return
    raise AssertionError(f"the dialog {title!r} did not take {path}")


def cancel_file_dialog(title: str, timeout: float = 15) -> None:
    """Closes the dialog titled `title` with Escape, as a user cancels it."""
    window = poll(f"a file dialog titled {title!r}", lambda: _dialog_windows(title), bool,
                  timeout)[0]
    _xdotool("windowfocus", "--sync", window)
    _xdotool("key", "Escape")
    poll(f"the dialog {title!r} closed", lambda: _dialog_windows(title), lambda w: not w, timeout)


OPML_RESULT_LINE = "return document.querySelector('.import-export-result')?.textContent;"


def opml_button(app: Session, label: str) -> Element:
    """The feed manager's "Import OPML…" or "Export OPML…" button, once it
    takes a press (not while the last import or export is busy)."""
    return wait_until(app, f"the button {label}", """
        return [...document.querySelectorAll('.import-export-section button')]
          .find((b) => b.textContent === arguments[0] && !b.disabled);""", label)


def wait_for_opml_result(app: Session, text: str) -> None:
    """Waits until the feed manager's import and export line reads `text`."""
    wait_until(app, f"the result line {text!r}",
               OPML_RESULT_LINE.replace("return ", "return arguments[0] === "), text)


AXE = Path(__file__).resolve().parent.parent / "ui" / "node_modules" / "axe-core" / "axe.min.js"
AXE_BLOCKING = {"serious", "critical"}


def axe_findings(app: Session, screen: str) -> list[str]:
    """Runs axe-core on the page as it stands (settle it first): prints every
    finding, one block per rule with the elements it names, and returns the
    serious and critical ones."""
    if not app.execute("return typeof window.axe === 'object';"):
        app.execute(AXE.read_text(encoding="utf-8"))
    violations = app.execute_async("""
        const done = arguments[arguments.length - 1];
        axe.run(document, { resultTypes: ['violations'] }).then(
          (result) => done(result.violations.map((v) => ({
            id: v.id, impact: v.impact, help: v.help,
            nodes: v.nodes.map((n) => [n.target.join(' '), n.failureSummary]) }))),
          (error) => done({ error: String(error) }));""", timeout=60)
    if "error" in violations:
        raise AssertionError(f"axe failed on {screen}: {violations['error']}")
    blocking = []
    for violation in violations:
        line = f"{screen}: {violation['impact']} {violation['id']} ({violation['help']})"
        for target, summary in violation["nodes"]:
            line += f"\n    {target}: {' '.join(summary.split())}"
        print(line)
        if violation["impact"] in AXE_BLOCKING:
            blocking.append(line)
    if not violations:
        print(f"{screen}: no violations")
    return blocking
