"""The app as a desktop citizen: one instance per user (a second start hands
over to the first and writes nothing; a start while the window is closing
gets a window again), notifications for new entries on a private session bus
with a stand-in notification service, and the window reopening at the size
it was closed at."""

import json
import subprocess
import time
import unittest

import desktop_bus
import tavrin_e2e
from desktop_bus import NotificationService, SessionBus
from journey_support import (FIND_CELL, LoopbackServer, RecordingBrowser, app_window, in_tile,
                             poll, press, rss_document, wait_for_file, wait_until, _xdotool)
from tavrin_e2e import AppProfile

STORIES = [{"title": f"Story {n}", "link": f"https://news.example.invalid/{n}",
            "pubDate": f"Mon, 0{n} Jan 2024 10:00:00 +0000"} for n in range(1, 6)]
# A title that reads as markup once decoded: it must reach the desktop as text.
STORIES[2]["title"] = "Fish &amp; &lt;a href=https://evil.invalid&gt;chips&lt;/a&gt;"
WINDOW_TITLE = "Tavrin RSS Reader"


def stored_document(feed_url: str) -> str:
    feed = {"id": "feed-1", "title": "The Verge", "url": feed_url, "refreshInterval": 30}
    tile = {"id": "tile-1", "type": "rss", "feedId": "feed-1",
            "layout": {"x": 0, "y": 0, "w": 2, "h": 3}, "style": {}, "displayMode": "compact"}
    return json.dumps({"feeds": [feed], "watches": [], "tiles": [tile]})


def newest_first(count: int) -> str:
    return rss_document("The Verge", list(reversed(STORIES[:count])))


def app_windows() -> list[str]:
    return _xdotool("search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$").split()


def wait_for_entries(app, count: int) -> None:
    wait_until(app, f"{count} entries in the tile", FIND_CELL + """
        return cell?.querySelectorAll('.item').length === arguments[1];""", "The Verge", count)


class DesktopJourney(unittest.TestCase):
    def test_a_second_start_hands_over_and_writes_nothing(self):
        with LoopbackServer() as site, SessionBus() as bus, AppProfile() as profile:
            feed = site.add("/verge.xml", newest_first(2), "application/rss+xml")
            profile.write_data(stored_document(feed))
            with app_window(self.id(), profile, bus_address=bus.address) as app:
                wait_for_entries(app, 2)
                # The page saves once after loading; let that land first.
                time.sleep(1)
                stored = profile.data_file.stat()
                windows = app_windows()
                self.assertEqual(len(windows), 1)

                started = time.monotonic()
                second = subprocess.run([str(tavrin_e2e.BINARY)],
                                        env=profile.environment(bus.environment()),
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                print(f"\nsecond start returned after {time.monotonic() - started:.2f} s")
                self.assertEqual(second.returncode, 0, second.stderr.decode(errors="replace"))

                # The first window is the only one and still works; nothing was written.
                self.assertEqual(app_windows(), windows)
                wait_for_entries(app, 2)
                self.assertEqual(app.execute("return document.title;"), WINDOW_TITLE)
                after = profile.data_file.stat()
                self.assertEqual((after.st_mtime_ns, after.st_size),
                                 (stored.st_mtime_ns, stored.st_size))
                self.assertFalse((profile.home / ".local" / "state").exists())

    def test_a_start_while_the_window_closes_gets_a_window(self):
        with SessionBus() as bus, AppProfile() as profile:
            driver = tavrin_e2e.Driver(profile.environment(bus.environment()), profile.log_file,
                                       own_bus=False)
            try:
                session = driver.new_session()
                wait_until(session, "the page's root rendered",
                           "return document.getElementById('root')?.childElementCount > 0;")
                first = poll("the window", app_windows, bool)
                # The page closes its window, as the user would; the app lives
                # on for a moment. (Ending the session would end the app.)
                session.execute("window.close();")
                poll("the window gone", app_windows, lambda ids: not ids, timeout=5)
                # What a second start sends the running instance, without the
                # start-up time of a whole process, which may outlast the moment.
                bus.activate_app()
                reopened = poll("a window again", app_windows, bool, timeout=10)
                self.assertNotEqual(reopened, first)
                time.sleep(2)  # past the moment the closing app would have ended
                self.assertEqual(app_windows(), reopened)
                self.assertTrue(bus.has_owner(desktop_bus.APP_ID))
            finally:
                driver.stop()

    def test_without_a_session_bus_every_start_runs_on_its_own(self):
        with AppProfile() as profile:
            nowhere = f"unix:path={profile.root / 'no-bus'}"
            with (tavrin_e2e.run_directly(profile, bus_address=nowhere),
                  tavrin_e2e.run_directly(profile, bus_address=nowhere)):
                poll("two windows", app_windows, lambda ids: len(ids) == 2, timeout=30)

    def test_new_entries_are_announced_once(self):
        with (LoopbackServer() as site, SessionBus() as bus, NotificationService(bus) as service,
              AppProfile() as profile):
            feed = site.add("/verge.xml", newest_first(2), "application/rss+xml")
            profile.write_data(stored_document(feed))
            browser = RecordingBrowser(profile)

            with app_window(self.id(), profile, bus_address=bus.address) as app:
                wait_for_entries(app, 2)
                # The user turns notifications on in the tile's settings; what
                # the tile shows now is no news.
                press(app, in_tile(app, "The Verge", ".btn-tile-settings"))
                press(app, wait_until(app, "the notification switch", """
                    return document.querySelector('[role=dialog] [role=switch]');"""))
                press(app, app.find("[role=dialog] button[type=submit]"))
                wait_for_file(profile, "notify on", lambda d: d["tiles"][0].get("notify") is True)
                site.add("/verge.xml", newest_first(4), "application/rss+xml")
                press(app, in_tile(app, "The Verge", ".btn-refresh"))
                wait_for_entries(app, 4)
                [shown] = poll("a notification", service.shown, bool)
                # The stand-in reads bodies as markup, as many servers do.
                self.assertEqual((shown.app_name, shown.summary, shown.body),
                                 ("Tavrin RSS", "The Verge: 2 new entries",
                                  "Story 4\nFish &amp; &lt;a href=https://evil.invalid&gt;"
                                  "chips&lt;/a&gt;"))

                # "Open" opens the newest entry in the browser.
                [open_key] = [key for key, label in shown.actions.items() if label == "Open"]
                service.click(shown, open_key)
                self.assertEqual(browser.wait_for(1), [STORIES[3]["link"]])
                # Any program on the bus can activate the action: the link
                # opener's rule holds there too (a web link too short for it
                # would reach this browser if it did not).
                bus.activate_app_action("open-entry", "http://x")
                bus.activate_app_action("open-entry", "https://news.example.invalid/other")
                self.assertEqual(browser.wait_for(2),
                                 [STORIES[3]["link"], "https://news.example.invalid/other"])

            # After a restart the same entries are no news; a new one is.
            with app_window(self.id(), profile, bus_address=bus.address) as app:
                wait_for_entries(app, 4)
                site.add("/verge.xml", newest_first(5), "application/rss+xml")
                press(app, in_tile(app, "The Verge", ".btn-refresh"))
                shown = poll("a second notification", service.shown, lambda n: len(n) >= 2)
                self.assertEqual([n.summary for n in shown],
                                 ["The Verge: 2 new entries", "The Verge: Story 5"])

                # A click on the notification itself brings the window back.
                [window] = app_windows()
                _xdotool("windowunmap", window)
                poll("the window hidden", app_windows, lambda ids: not ids)
                service.click(shown[1])
                poll("the window shown again", app_windows, lambda ids: ids == [window])

    def test_the_window_reopens_at_the_size_it_was_closed_at(self):
        size = lambda rect: (rect["width"], rect["height"])  # noqa: E731
        state_file = "window-state.json"
        with AppProfile() as profile:
            state_dir = profile.home / ".local" / "state" / desktop_bus.APP_ID
            with app_window(self.id(), profile) as app:
                self.assertEqual(size(app.window_rect()), (1200, 800))
                app.set_window_size(1000, 700)
                poll("the window resized", app.window_rect, lambda r: size(r) == (1000, 700))
            self.assertEqual(json.loads((state_dir / state_file).read_text()),
                             {"width": 1000, "height": 700, "maximized": False})

            with app_window(self.id(), profile) as app:
                self.assertEqual(size(app.window_rect()), (1000, 700))
            # Never smaller than the window's minimum.
            (state_dir / state_file).write_text('{"width":300,"height":200}')
            with app_window(self.id(), profile) as app:
                self.assertEqual(size(app.window_rect()), (800, 600))


def main() -> None:
    reason = desktop_bus.skip_reason()
    if reason is not None:
        print(f"skipped: {reason}")
        raise SystemExit(tavrin_e2e.SKIPPED)
    unittest.main()


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(main)
