"""The real window: the page shows, and host calls round-trip through it."""

import http.server
import json
import threading
import time
import unittest

import tavrin_e2e
from journey_support import LoopbackServer, rss_document
from tavrin_e2e import AppProfile, launch

# The keys of a feed record in the order the host writes them.
FEED_ITEM_KEYS = ["id", "feedId", "title", "link", "description", "content", "author", "pubDate",
                  "pubDateRaw", "thumbnail", "read"]


class SmokeTest(unittest.TestCase):
    def test_page_shows_and_app_data_round_trips(self):
        with AppProfile() as profile, launch(profile) as app:
            header = app.wait_for("header.app-header h1")
            self.assertTrue(app.text(header))
            self.assertEqual(app.title, "Tavrin RSS Reader")
            self.assertEqual(app.url, "tavrin://app/index.html")
            app.screenshot("smoke-first-start")

            # The web view's profile lives beside the app data folder: after
            # the page's start (it saves once after loading) only the page's
            # document is in there.
            tavrin_e2e.wait_for_path(profile.data_file)
            self.assertTrue(profile.web_profile_dir.is_dir())
            self.assertEqual([p.name for p in profile.app_data_dir.iterdir()], ["app_data.json"])

            # Loading with no data folder answers the default and creates nothing.
            profile.data_file.unlink()
            profile.app_data_dir.rmdir()
            loaded = app.invoke("load_app_data", {})
            self.assertEqual(loaded, tavrin_e2e.Answer(True, '{"feeds":[],"tiles":[],"watches":[]}',
                                                       "string"))
            self.assertFalse(profile.app_data_dir.exists())

            document = json.dumps({"feeds": [{"id": "feed-1", "title": "Ünïcode ✓"}],
                                   "watches": [], "tiles": []}, ensure_ascii=False)
            self.assertEqual(app.invoke("save_app_data", {"data": document}),
                             tavrin_e2e.Answer(True, None, "object"))
            self.assertEqual(profile.read_data(), document)
            self.assertEqual(app.invoke("load_app_data"), tavrin_e2e.Answer(True, document, "string"))

    def test_calls_outside_the_host_commands_are_refused_with_a_string(self):
        with AppProfile() as profile, launch(profile) as app:
            for name in ("no_such_command", "Load_app_data", "load_app_data ",
                         "plugin:window|close"):
                answer = app.invoke(name, {})
                self.assertFalse(answer.ok, name)
                self.assertEqual(answer.js_type, "string", name)
                self.assertIn(name, answer.value)
            # A command's own error arrives as its bare text too.
            answer = app.invoke("save_app_data", {})
            self.assertFalse(answer.ok)
            self.assertEqual(answer.js_type, "string")
            self.assertIn("data", answer.value)

    def test_records_reach_the_page_as_the_host_wrote_them(self):
        entries = [{"title": "First \"quoted\" <b>", "link": "https://example.invalid/1",
                    "description": "<p>Ünïcode ✓</p>", "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT"},
                   {"title": "Second", "link": "https://example.invalid/2"}]
        with LoopbackServer() as site, AppProfile() as profile, launch(profile) as app:
            url = site.add("/feed.xml", rss_document("Order", entries), "application/rss+xml")
            answer = app.invoke("fetch_rss_feed", {"url": url, "feedId": "feed-1"})
            self.assertTrue(answer.ok, answer)
            self.assertEqual([item["title"] for item in answer.value],
                             ['First "quoted" <b>', "Second"])
            self.assertEqual(answer.value[0]["description"], "<p>Ünïcode ✓</p>")
            self.assertIsNone(answer.value[0]["content"])
            self.assertIs(answer.value[1]["read"], False)
            keys = app.execute_async("""
                const [url, done] = arguments;
                window.__TAVRIN__.invoke("fetch_rss_feed", { url, feedId: "feed-1" }).then(
                  (items) => done(items.map((item) => Object.keys(item))),
                  (failure) => done(String(failure)));""", url)
            self.assertEqual(keys, [FEED_ITEM_KEYS, FEED_ITEM_KEYS])

    def test_the_view_never_leaves_the_app(self):
        requests = []

        class Recorder(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(self.path)
                self.send_response(200)
                self.end_headers()
                self.wfile.write(b"<h1>elsewhere</h1>")

            def log_message(self, *_):
                pass

        with http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder) as server:
            threading.Thread(target=server.serve_forever, daemon=True).start()
            elsewhere = f"http://127.0.0.1:{server.server_address[1]}"
            with AppProfile() as profile, launch(profile) as app:
                app.execute("window.open(arguments[0] + '/popup');", elsewhere)
                app.execute("window.location.href = arguments[0] + '/page';", elsewhere)
                time.sleep(1)
                self.assertEqual(app.url, "tavrin://app/index.html")
                self.assertTrue(app.find("header.app-header"))
            server.shutdown()
        self.assertEqual(requests, [])

    def test_local_storage_survives_a_restart(self):
        with AppProfile() as profile:
            with launch(profile) as app:
                app.execute("localStorage.setItem('e2e-probe', 'kept');")
            with launch(profile) as app:
                self.assertEqual(app.execute("return localStorage.getItem('e2e-probe');"), "kept")

    def test_window_keeps_its_minimum_size(self):
        with AppProfile() as profile, launch(profile) as app:
            rect = app.window_rect()
            self.assertEqual((rect["width"], rect["height"]), (1200, 800))
            shrunk = app.set_window_size(500, 400)
            self.assertEqual((shrunk["width"], shrunk["height"]), (800, 600))
            grown = app.set_window_size(1600, 1000)
            self.assertEqual((grown["width"], grown["height"]), (1600, 1000))


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
