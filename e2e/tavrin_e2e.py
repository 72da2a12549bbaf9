"""Drives the real tavrin-rss window for end-to-end journeys and benchmarks.

WebKitWebDriver (Debian's webkit2gtk-driver) launches the built binary and
speaks W3C WebDriver over HTTP; this module is a small client for it using
only the Python standard library, plus what a journey needs around it: a
throw-away home folder per app profile, the data file, screenshots.

    with AppProfile() as profile:
        with launch(profile) as app:
            app.wait_for(".app-header")
            app.invoke("load_app_data")          # -> Answer(ok=True, value=...)
        with launch(profile) as app:             # same data: a restart
            ...

Environment: TAVRIN_BINARY (default build/tavrin-rss), TAVRIN_E2E_OUTPUT
(the output folder, default build/e2e-output; screenshots go to its
screenshots/ folder, those of failed journeys to failures/). A display is needed
(scripts/run-tests starts Xvfb); tests skip with status 77 without one.
"""

from __future__ import annotations

import base64
import contextlib
import dataclasses
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
from pathlib import Path
from typing import Any, Iterator

REPO = Path(__file__).resolve().parent.parent
BINARY = Path(os.environ.get("TAVRIN_BINARY", REPO / "build" / "tavrin-rss"))
OUTPUT = Path(os.environ.get("TAVRIN_E2E_OUTPUT", BINARY.parent / "e2e-output"))
DRIVER = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
APP_ID = "io.tavrin.RssReader"
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for the e2e tests

# WebDriver's code points for the keys journeys press.
KEYS = {"Tab": "\ue004", "Enter": "\ue007", "Escape": "\ue00c", "Shift": "\ue008",
        "Control": "\ue009", "Space": " ", "ArrowLeft": "\ue012", "ArrowUp": "\ue013",
        "ArrowRight": "\ue014", "ArrowDown": "\ue015", "F5": "\ue035"}

# W3C WebDriver's identifier of an element in JSON.
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"


class WebDriverError(Exception):
    """A command the driver answered with an error (or not at all)."""


def skip_reason() -> str | None:
    """Why journeys cannot run on this machine, or None when they can."""
    if not os.environ.get("DISPLAY"):
        return "no DISPLAY (scripts/run-tests starts Xvfb when there is none)"
    if not os.access(DRIVER, os.X_OK):
        return "WebKitWebDriver is not installed (package webkit2gtk-driver)"
    if not os.access(BINARY, os.X_OK):
        return f"{BINARY} is not built"
    return None


class AppProfile:
    """A private home for one or more runs of the app: HOME and the XDG
    folders point into a temporary folder that is removed at the end."""

    def __init__(self) -> None:
        self.root = Path(tempfile.mkdtemp(prefix="tavrin-e2e-"))
        self.home = self.root / "home"
        self.data_home = self.home / ".local" / "share"
        for folder in (self.data_home, self.home / ".config", self.home / ".cache"):
            folder.mkdir(parents=True)

    @property
    def app_data_dir(self) -> Path:
        return self.data_home / APP_ID

    @property
    def data_file(self) -> Path:
        return self.app_data_dir / "app_data.json"

    @property
    def web_profile_dir(self) -> Path:
        return self.data_home / f"{APP_ID}.webview"

    def read_data(self) -> str | None:
        """The stored document's text, or None while there is no file."""
        try:
            return self.data_file.read_text(encoding="utf-8")
        except FileNotFoundError:
            return None

    @property
    def log_file(self) -> Path:
        """Standard output and error of every run with this profile: the
        app's, its web processes' and the driver's."""
        return self.root / "output.log"

    def log(self) -> str:
        return self.log_file.read_text(encoding="utf-8", errors="replace")

    def write_data(self, text: str) -> None:
        self.app_data_dir.mkdir(parents=True, exist_ok=True)
        self.data_file.write_text(text, encoding="utf-8")

    def environment(self, extra: dict[str, str] | None = None) -> dict[str, str]:
        env = dict(os.environ)
        env.update(
            HOME=str(self.home),
            XDG_DATA_HOME=str(self.data_home),
            XDG_CONFIG_HOME=str(self.home / ".config"),
            XDG_CACHE_HOME=str(self.home / ".cache"),
            # Journeys do not use the accessibility bus; skip connecting to it.
            NO_AT_BRIDGE="1",
        )
        env.update(extra or {})
        return env

    def close(self) -> None:
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self) -> AppProfile:
        return self

    def __exit__(self, *_: object) -> None:
        self.close()


@dataclasses.dataclass
class Answer:
    """How a host command settled in the page: resolved (ok) or rejected,
    with the value and its JavaScript type (a bare error is a "string")."""

    ok: bool
    value: Any
    js_type: str


@dataclasses.dataclass(frozen=True)
class Element:
    id: str

    def to_json(self) -> dict[str, str]:
        return {ELEMENT_KEY: self.id}


def _free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def descendants(root: int) -> list[int]:
    """Ids of every living process below `root`, parents before children."""
    children: dict[int, list[int]] = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            with contextlib.suppress(OSError, ValueError):
                stat = (entry / "stat").read_text()
                parent = int(stat[stat.rindex(")") + 2 :].split()[1])
                children.setdefault(parent, []).append(int(entry.name))
    found, pending = [], list(children.get(root, []))
    while pending:
        pid = pending.pop(0)
        found.append(pid)
        pending.extend(children.get(pid, []))
    return found


def _decode(value: Any) -> Any:
    """Turns element references in a script result into Element objects."""
    if isinstance(value, dict) and ELEMENT_KEY in value:
        return Element(value[ELEMENT_KEY])
    if isinstance(value, list):
        return [_decode(item) for item in value]
    return value


def _encode(value: Any) -> Any:
    if isinstance(value, Element):
        return value.to_json()
    if isinstance(value, (list, tuple)):
        return [_encode(item) for item in value]
    return value


class ProcessGroup:
    """A command started in a process group of its own with a private
    session bus (unless `own_bus` is false: the journey gives it one in
    `env`); stop() ends everything in the group."""

    def __init__(self, command: list[str], env: dict[str, str], log: Path,
                 own_bus: bool = True) -> None:
        # The private bus goes away with the group; otherwise GLib autolaunches
        # a bus that outlives the run and is shared by every later run. The
        # app is one instance per bus, so runs must never share one by chance.
        bus = ["dbus-run-session", "--"] if own_bus and shutil.which("dbus-run-session") else []
        with open(log, "ab") as output:
            self.process = subprocess.Popen(
                [*bus, *command],
                env=env,
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=subprocess.STDOUT,
                start_new_session=True,
            )

    def app_processes(self) -> list[int]:
        """The running app's process id followed by those of everything it
        started (the WebKit web and network processes); empty before launch."""
        for pid in descendants(self.process.pid):
            with contextlib.suppress(OSError):
                if Path(f"/proc/{pid}/exe").resolve() == BINARY.resolve():
                    return [pid, *descendants(pid)]
        return []

    def stop(self, grace: float = 0) -> None:
        """Ends everything in the group, after waiting up to `grace` seconds
        for the app to end by itself (it writes what it must first)."""
        deadline = time.monotonic() + grace
        while self.app_processes() and time.monotonic() < deadline:
            time.sleep(0.05)
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGTERM)
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()


class Driver(ProcessGroup):
    """WebKitWebDriver on a free loopback port. The apps it launches inherit
    its environment."""

    def __init__(self, env: dict[str, str], log: Path, own_bus: bool = True) -> None:
        self.port = _free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        super().__init__([DRIVER, f"--port={self.port}"], env, log, own_bus)
        deadline = time.monotonic() + 10
        while True:
            try:
                self.request("GET", "/status", timeout=1)
                return
            except (OSError, WebDriverError):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.stop()
                    raise WebDriverError("WebKitWebDriver did not start")
                time.sleep(0.05)

    def request(self, method: str, path: str, body: Any = None, timeout: float = 30) -> Any:
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(
            self.url + path,
            data=data,
            method=method,
            headers={"Content-Type": "application/json; charset=utf-8"},
        )
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                answer = json.loads(response.read() or b"{}")
        except urllib.error.HTTPError as error:
            answer = json.loads(error.read() or b"{}")
            value = answer.get("value", {})
            raise WebDriverError(
                f"{method} {path}: {value.get('error')}: {value.get('message')}"
            ) from None
        return answer.get("value")

    def new_session(self, args: list[str] | None = None) -> Session:
        capabilities = {
            "capabilities": {
                "alwaysMatch": {
                    "webkitgtk:browserOptions": {"binary": str(BINARY), "args": args or []}
                }
            }
        }
        value = self.request("POST", "/session", capabilities, timeout=60)
        return Session(self, value["sessionId"])


class Session:
    """A WebDriver session on the app's main view: one running app."""

    def __init__(self, driver: Driver, session_id: str) -> None:
        self.driver = driver
        self.id = session_id
        self.closed = False

    def call(self, method: str, path: str, body: Any = None, timeout: float = 30) -> Any:
        return self.driver.request(method, f"/session/{self.id}{path}", body, timeout)

    # --- scripts ---------------------------------------------------------

    def execute(self, script: str, *args: Any) -> Any:
        """Runs `script` as a function body in the page; returns its result."""
        body = {"script": script, "args": _encode(list(args))}
        return _decode(self.call("POST", "/execute/sync", body))

    def execute_async(self, script: str, *args: Any, timeout: float = 30) -> Any:
        """Runs `script` with a callback as its last argument; returns the
        value the script passes to it."""
        self.call("POST", "/timeouts", {"script": int(timeout * 1000)})
        body = {"script": script, "args": _encode(list(args))}
        return _decode(self.call("POST", "/execute/async", body, timeout=timeout + 10))

    def invoke(self, command: str, args: Any = None, timeout: float = 30) -> Answer:
        """Calls a host command through the page's bridge, as the page does."""
        settled = self.execute_async(
            """
            const [command, args, done] = arguments;
            window.__TAVRIN__.invoke(command, args).then(
              (value) => done({ ok: true, value, type: typeof value }),
              (value) => done({ ok: false, value: value instanceof Error ? String(value) : value,
                                type: value instanceof Error ? "Error" : typeof value }));
            """,
            command,
            args,
            timeout=timeout,
        )
        return Answer(settled["ok"], settled["value"], settled["type"])

    # --- elements --------------------------------------------------------

    def find(self, css: str) -> Element:
        value = self.call("POST", "/element", {"using": "css selector", "value": css})
        return _decode(value)

    def find_all(self, css: str) -> list[Element]:
        value = self.call("POST", "/elements", {"using": "css selector", "value": css})
        return _decode(value)

    def wait_for(self, css: str, timeout: float = 15) -> Element:
        """The first element matching `css` once the page shows it."""
        return wait_until(self, f"an element matching {css}",
                          "return document.querySelector(arguments[0]);", css, timeout=timeout)

    def click(self, element: Element) -> None:
        self.call("POST", f"/element/{element.id}/click", {})

    def type_text(self, element: Element, text: str) -> None:
        self.call("POST", f"/element/{element.id}/value", {"text": text})

    def text(self, element: Element) -> str:
        return self.call("GET", f"/element/{element.id}/text")

    def rect(self, element: Element) -> dict[str, float]:
        return self.call("GET", f"/element/{element.id}/rect")

    # --- pointer ---------------------------------------------------------

    def perform(self, *actions: dict[str, Any]) -> None:
        """Performs raw W3C action sources, then releases what is pressed."""
        self.call("POST", "/actions", {"actions": list(actions)})
        self.call("DELETE", "/actions")

    def drag(self, start: tuple[float, float], end: tuple[float, float], steps: int = 10) -> None:
        """Presses at `start` (viewport pixels), moves to `end` in `steps`
        moves, and releases there, as a mouse would."""
        moves = [
            {
                "type": "pointerMove",
                "duration": 20,
                "x": round(start[0] + (end[0] - start[0]) * i / steps),
                "y": round(start[1] + (end[1] - start[1]) * i / steps),
            }
            for i in range(1, steps + 1)
        ]
        self.perform(
            {
                "type": "pointer",
                "id": "mouse",
                "parameters": {"pointerType": "mouse"},
                "actions": [
                    {"type": "pointerMove", "duration": 0, "x": round(start[0]), "y": round(start[1])},
                    {"type": "pointerDown", "button": 0},
                    *moves,
                    {"type": "pointerUp", "button": 0},
                ],
            }
        )

    # --- keyboard --------------------------------------------------------

    def keys(self, *strokes: str) -> None:
        """Types each stroke on the keyboard, in order: a key name from KEYS
        (with "Shift+" in front to hold Shift), or any other text typed
        character by character."""
        actions: list[dict[str, str]] = []
        for stroke in strokes:
            shifted = stroke.startswith("Shift+") and stroke[6:] in KEYS
            name = stroke[6:] if shifted else stroke
            presses = [KEYS[name]] if name in KEYS else list(stroke)
            if shifted:
                actions.append({"type": "keyDown", "value": KEYS["Shift"]})
            for key in presses:
                actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
            if shifted:
                actions.append({"type": "keyUp", "value": KEYS["Shift"]})
        self.perform({"type": "key", "id": "keyboard", "actions": actions})

    def focused(self) -> Element | None:
        """The element that has keyboard focus (None: the page itself)."""
        return self.execute(
            "return document.activeElement === document.body ? null : document.activeElement;")

    # --- window ----------------------------------------------------------

    @property
    def url(self) -> str:
        return self.call("GET", "/url")

    @property
    def title(self) -> str:
        return self.call("GET", "/title")

    def window_rect(self) -> dict[str, int]:
        return self.call("GET", "/window/rect")

    def set_window_size(self, width: int, height: int) -> dict[str, int]:
        return self.call("POST", "/window/rect", {"width": width, "height": height})

    def screenshot_png(self) -> bytes:
        """The view as a PNG. Where WebKit draws in software the app paints
        without compositing, and there a screenshot waits for the page's next
        drawing, which a still page never makes; so an empty, invisible box
        comes and goes every frame until the picture is taken."""
        self.execute(
            """
            const dot = document.createElement("div");
            dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none";
            window.__e2eRedraw = true;
            const flip = () => {
              if (!window.__e2eRedraw) return dot.remove();
              if (dot.isConnected) dot.remove(); else document.body.append(dot);
              requestAnimationFrame(flip);
            };
            requestAnimationFrame(flip);
            """
        )
        try:
            return base64.b64decode(self.call("GET", "/screenshot"))
        finally:
            self.execute("window.__e2eRedraw = false;")

    def screenshot(self, name: str, folder: str = "screenshots") -> Path:
        """Saves the view as <folder>/<name>.png in the output folder and
        returns the path."""
        path = OUTPUT / folder / f"{name}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(self.screenshot_png())
        return path

    def close(self) -> None:
        """Ends the session; the app closes its window and exits."""
        if not self.closed:
            self.closed = True
            self.call("DELETE", "")


def wait_until(app: Session, what: str, script: str, *args: Any, timeout: float = 15) -> Any:
    """Polls `script` in the page until it returns something truthy; returns
    that. On timeout fails with `what` and the text the window shows, which
    usually says why."""
    deadline = time.monotonic() + timeout
    while True:
        value = app.execute(script, *args)
        if value:
            return value
        if time.monotonic() > deadline:
            shown = app.execute("return document.querySelector('.app')?.innerText ?? '';")
            raise AssertionError(
                f"not seen within {timeout} s: {what}\nthe window shows:\n{shown}")
        time.sleep(0.05)


def wait_for_path(path: Path, timeout: float = 15) -> None:
    """Waits until `path` exists (the app writes files on its own schedule)."""
    deadline = time.monotonic() + timeout
    while not path.exists():
        if time.monotonic() > deadline:
            raise TimeoutError(f"{path} did not appear within {timeout} s")
        time.sleep(0.05)


@contextlib.contextmanager
def launch(profile: AppProfile, env: dict[str, str] | None = None,
           bus_address: str | None = None) -> Iterator[Session]:
    """Starts the app with `profile`'s folders (plus `env`) and yields its
    session once the page's root has rendered; closes the app afterwards.
    The app gets a session bus of its own, or the one at `bus_address`."""
    if bus_address:
        env = {**(env or {}), "DBUS_SESSION_BUS_ADDRESS": bus_address}
    driver = Driver(profile.environment(env), profile.log_file, own_bus=not bus_address)
    try:
        session = driver.new_session()
        try:
            wait_until(
                session,
                "the page's root rendered",
                "return document.readyState === 'complete'"
                " && document.getElementById('root')?.childElementCount > 0;",
            )
            yield session
        finally:
            with contextlib.suppress(OSError, WebDriverError):
                session.close()
    finally:
        driver.stop(grace=10)


@contextlib.contextmanager
def run_directly(profile: AppProfile, env: dict[str, str] | None = None,
                 bus_address: str | None = None) -> Iterator[ProcessGroup]:
    """Starts the app as a user does (no driver, no automation) with
    `profile`'s folders, on a bus of its own or the one at `bus_address`;
    ends it afterwards."""
    if bus_address:
        env = {**(env or {}), "DBUS_SESSION_BUS_ADDRESS": bus_address}
    group = ProcessGroup([str(BINARY)], profile.environment(env), profile.log_file,
                         own_bus=not bus_address)
    try:
        yield group
    finally:
        group.stop()


def main_or_skip(test_main) -> None:
    """Entry point for a journey file: exits with SKIPPED when the machine
    cannot show the window, else runs `test_main` (e.g. unittest.main)."""
    reason = skip_reason()
    if reason is not None:
        print(f"skipped: {reason}")
        sys.exit(SKIPPED)
    test_main()
