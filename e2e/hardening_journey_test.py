"""What hostile content and page script cannot do in the real window: no
script but the app's runs and none of it reaches a server, pictures keep no
cookies, a call the host cannot take is refused while the page lives, and a
web process that dies comes back with the tiles."""

import contextlib
import http.server
import json
import os
import signal
import subprocess
import threading
import time
import unittest

import tavrin_e2e
from journey_support import (app_window, in_tile, png_picture, poll, rss_document,
                             wait_for_file)
from tavrin_e2e import AppProfile, run_directly, wait_until

PIXEL = png_picture(4, 4, (200, 0, 0), (0, 0, 200))


class Site:
    """A loopback server that writes down each request's path and Cookie
    header, answers /feed.xml with `feed` (which the journey may change),
    every /pixel-N.png with a picture that sets a cookie, and 404 otherwise."""

    def __init__(self) -> None:
        self.requests: list[tuple[str, str | None]] = []
        self.feed = ""
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self) -> None:
                site.requests.append((self.path, self.headers.get("Cookie")))
                if self.path == "/feed.xml":
                    self.answer(site.feed.encode(), "application/rss+xml")
                elif self.path.startswith("/pixel-"):
                    self.answer(PIXEL, "image/png", {"Set-Cookie": "tracker=1; Path=/",
                                                     "Cache-Control": "no-store"})
                else:
                    self.send_response(404)
                    self.send_header("Content-Length", "0")
                    self.end_headers()

            def answer(self, body: bytes, content_type: str,
                       extra: dict[str, str] | None = None) -> None:
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                for name, value in (extra or {}).items():
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_: object) -> None:
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        threading.Thread(target=self._server.serve_forever, daemon=True).start()

    def url(self, path: str) -> str:
        return f"http://127.0.0.1:{self._server.server_address[1]}{path}"

    def paths(self) -> list[str]:
        return [path for path, _ in self.requests]

    def close(self) -> None:
        self._server.shutdown()
        self._server.server_close()


def one_feed_tile(site: Site, mode: str = "compact") -> str:
    return json.dumps({
        "feeds": [{"id": "feed-1", "title": "Pictures", "url": site.url("/feed.xml"),
                   "refreshInterval": 30}],
        "watches": [],
        "tiles": [{"id": "tile-1", "type": "rss", "feedId": "feed-1",
                   "layout": {"x": 0, "y": 0, "w": 2, "h": 2}, "style": {},
                   "displayMode": mode}],
    })


def entries_with_pixels(site: Site, *numbers: int) -> str:
    return rss_document("Pictures", [
        {"title": f"Picture {n}", "link": f"https://example.invalid/{n}",
         "enclosure": site.url(f"/pixel-{n}.png")} for n in numbers])


# Collects the page's policy violations from now on.
WATCH_VIOLATIONS = """
    window.__violations = [];
    document.addEventListener('securitypolicyviolation',
      (e) => window.__violations.push(e.violatedDirective + ' ' + e.blockedURI));"""


class HardeningJourney(unittest.TestCase):
    def setUp(self) -> None:
        self.site = Site()
        self.addCleanup(self.site.close)

    def test_content_can_run_no_script_reach_no_server_and_keep_no_cookie(self):
        site = self.site
        site.feed = entries_with_pixels(site, 1)
        with AppProfile() as profile:
            profile.write_data(one_feed_tile(site, "image-focus"))
            with app_window(self.id(), profile) as app:
                poll("the first picture loaded", site.paths, lambda p: "/pixel-1.png" in p)
                app.execute(WATCH_VIOLATIONS)

                # Script added to the page does not run: inline or from a server.
                ran = app.execute("""
                    const inline = document.createElement('script');
                    inline.textContent = 'window.__ran = true;';
                    document.head.appendChild(inline);
                    const outside = document.createElement('script');
                    outside.src = arguments[0];
                    document.head.appendChild(outside);
                    return window.__ran === true;""", site.url("/evil.js"))
                self.assertFalse(ran)
                # Neither does fetch() reach a server.
                fetched = app.execute_async("""
                    const done = arguments[arguments.length - 1];
                    fetch(arguments[0]).then(() => done('answered'), (e) => done(String(e)));""",
                                            site.url("/secret"))
                self.assertNotEqual(fetched, "answered")
                violations = wait_until(app, "the three refusals reported", """
                    return window.__violations.length >= 3 && window.__violations;""")
                self.assertTrue(any(v.startswith("script-src") for v in violations), violations)
                self.assertTrue(any(v.startswith("connect-src") for v in violations), violations)
                self.assertFalse({"/evil.js", "/secret"} & set(site.paths()), site.paths())

                # The picture's cookie is not kept: the next picture goes without one.
                site.feed = entries_with_pixels(site, 2, 1)
                app.execute("arguments[0].click();", in_tile(app, "Pictures", ".btn-refresh"))
                poll("the second picture loaded", site.paths, lambda p: "/pixel-2.png" in p)
                cookies = [cookie for path, cookie in site.requests if path.startswith("/pixel-")]
                self.assertEqual(cookies, [None] * len(cookies))

                # Dragging a tile still works, with nothing refused on the way.
                app.execute("window.__violations = [];")
                header = app.rect(in_tile(app, "Pictures", ".tile-header"))
                start = (header["x"] + 40, header["y"] + header["height"] / 2)
                app.drag(start, (start[0] + header["width"] + 20, start[1]))
                wait_for_file(profile, "the moved tile",
                              lambda d: d["tiles"][0]["layout"]["x"] > 0)
                self.assertEqual(app.execute("return window.__violations;"), [])

    def test_calls_the_host_cannot_take_are_refused_and_the_page_lives(self):
        with AppProfile() as profile, app_window(self.id(), profile) as app:
            refused = app.execute_async("""
                const done = arguments[arguments.length - 1];
                let deep = [];
                for (let i = 0; i < 30000; i++) deep = [deep];
                const cycle = {};
                cycle.self = cycle;
                const answer = (call) => call.then((v) => 'resolved', (e) => String(e));
                Promise.all([
                  answer(window.__TAVRIN__.invoke('open_url', { url: deep })),
                  answer(window.__TAVRIN__.invoke('save_app_data', { data: cycle })),
                  answer(window.__TAVRIN__.invoke('export_file',
                                                  { suggestedName: '../evil.opml', text: 'x' })),
                ]).then(done);""")
            self.assertTrue(refused[0].startswith("invalid args `url` for command `open_url`: "),
                            refused[0])
            self.assertEqual(refused[1],
                             "invalid args `data` for command `save_app_data`: cannot be sent as JSON")
            self.assertEqual(refused[2], "invalid args `suggestedName` for command `export_file`: "
                             "expected a file name without folders")
            # The page lives, and so does the bridge.
            self.assertTrue(app.invoke("load_app_data").ok)
            self.assertTrue(app.execute("return !!document.querySelector('.app-header');"))

    def test_a_web_process_that_dies_comes_back_with_the_tiles(self):
        site = self.site
        site.feed = rss_document("Pictures", [{"title": "One", "link": "https://example.invalid/1"}])
        fetches = lambda: site.paths().count("/feed.xml")  # noqa: E731
        with AppProfile() as profile:
            profile.write_data(one_feed_tile(site))
            with run_directly(profile) as app:
                poll("the tile's first fetch", fetches, lambda n: n >= 1, timeout=60)
                for crash in range(1, 4):
                    before = fetches()
                    os.kill(web_process(app), signal.SIGKILL)
                    if crash < 3:  # reloaded: the tile is back and fetches again
                        poll(f"the tile back after crash {crash}", fetches,
                             lambda n, before=before: n > before, timeout=60)
                poll("the third crash written down", profile.log,
                     lambda log: "3 times within a minute" in log)
                self.assertEqual(profile.log().count("; reloading the page"), 2, profile.log())

                # No reload now: the window offers one; Enter presses it.
                stopped = fetches()
                time.sleep(3)
                self.assertEqual(fetches(), stopped)
                press_enter_in_window("Tavrin RSS Reader")
                poll("the tile back after Reload", fetches, lambda n: n > stopped, timeout=60)


def web_process(app: tavrin_e2e.ProcessGroup) -> int:
    """The running app's WebKit web process (a child of the app)."""
    def find() -> int | None:
        for pid in app.app_processes()[1:]:
            with contextlib.suppress(OSError):
                with open(f"/proc/{pid}/stat") as stat:
                    fields = stat.read()
                # "pid (name) state ...": a killed one lingers as a zombie a while.
                name, state = fields[fields.index("(") + 1:fields.rindex(")")], fields[
                    fields.rindex(")") + 2]
                if name == "WebKitWebProces" and state != "Z":
                    return pid
        return None
    return poll("the web process", find, lambda pid: pid is not None, timeout=60)


def press_enter_in_window(title: str) -> None:
    window = poll(f"the window {title!r}", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
        capture_output=True, text=True).stdout.split(), bool)[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=30)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True, timeout=30)


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
