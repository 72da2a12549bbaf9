"""The entry store through the real window: an entry found by a word of its
description alone, saved from the results and listed by the saved entries
tile; a start on a slow network that lists every tile's stored entries while
the first fetch runs; a start with the feed server gone that shows them with
the tile's failure, the saved tile and search as before; a damaged store
kept aside with a notice while the dashboard fills again from the network;
and read marks an older build left in local storage moved into the store
for good."""

import json
import re
import time
import unittest

import tavrin_e2e
from journey_support import (FIND_CELL, LoopbackServer, app_window, poll, press,
                             rss_document, wait_for_file, wait_until)
from tavrin_e2e import KEYS, AppProfile, WebDriverError

RSS = "application/rss+xml"
HARBOUR, VALLEY = "Harbour News", "Valley Weather"
# "cormorants" is in one description and nowhere else: not in any title,
# not in the other feed.
PIER = {"title": "Old pier reopens to walkers", "link": "https://harbour.example.invalid/pier",
        "description": "A colony of cormorants nests under the planks again this spring.",
        "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT"}
DUES = {"title": "Harbour dues go up", "link": "https://harbour.example.invalid/dues",
        "description": "From March every boat pays a little more.",
        "pubDate": "Sun, 14 Jan 2024 08:00:00 GMT"}
FROST = {"title": "Frost tonight in the valley", "link": "https://valley.example.invalid/frost",
         "description": "Cover the seedlings before dark.",
         "pubDate": "Mon, 15 Jan 2024 06:00:00 GMT"}
SUN = {"title": "Sunny weekend ahead", "link": "https://valley.example.invalid/sun",
       "description": "Warm afternoons, cool nights.",
       "pubDate": "Sat, 13 Jan 2024 09:00:00 GMT"}
ENTRIES = {HARBOUR: [PIER, DUES], VALLEY: [FROST, SUN]}
WORD = "cormorants"
SAVED_TILE = "Saved for later"
FAILED = "Failed to fetch feed"

# What a tile shows: its classes, its entries, the failure under them and
# the freshness line (the one of the failure while there is one).
TILE = FIND_CELL + """
    if (!cell) return null;
    const all = (css) => [...cell.querySelectorAll(css)].map((e) => e.textContent);
    return {
      classes: cell.querySelector('.tavrin-tile').className.split(' '),
      titles: all('.item-title'),
      sources: all('.item-source'),
      read: [...cell.querySelectorAll('.item')].map((e) => e.classList.contains('read')),
      actions: all('.btn-entry-action'),
      busy: cell.querySelector('.btn-refresh')?.getAttribute('aria-disabled') === 'true',
      failure: cell.querySelector('.tile-failure .error-message')?.textContent ?? null,
      freshness: cell.querySelector('.tile-freshness')?.textContent ?? null,
    };"""

# The search results once an answer is drawn (not while one is awaited).
RESULTS = """
    const panel = document.querySelector('.search-panel');
    const status = panel?.querySelector('.search-status')?.textContent;
    if (!panel || panel.hidden || !status || status === 'Searching…') return null;
    const texts = (root, css) => [...root.querySelectorAll(css)].map((e) => e.textContent);
    return {
      status,
      groups: [...panel.querySelectorAll('.search-group')].map((group) => ({
        name: group.querySelector('.search-group-name').textContent,
        hits: [...group.querySelectorAll('.search-hit-link')].map((hit) => ({
          title: hit.querySelector('.search-hit-title').textContent,
          titleMarks: texts(hit, '.search-hit-title mark'),
          snippetMarks: texts(hit, '.search-hit-snippet mark'),
          saved: !!hit.querySelector('.search-hit-saved'),
        })),
      })),
    };"""

NOTICES = "return [...document.querySelectorAll('.notice-text')].map((n) => n.textContent);"
OLD_MARKS = "return localStorage.getItem('readEntries');"


def document(site):
    feeds, tiles = [], []
    for n, title in enumerate([HARBOUR, VALLEY], 1):
        feeds.append({"id": f"feed-{n}", "title": title, "url": site.url(f"/feed-{n}.xml"),
                      "refreshInterval": 30})
        tiles.append({"id": f"tile-{n}", "type": "rss", "feedId": f"feed-{n}",
                      "layout": {"x": 2 * (n - 1), "y": 0, "w": 2, "h": 3}, "style": {},
                      "displayMode": "compact"})
    return {"feeds": feeds, "watches": [], "tiles": tiles}


def serve_feeds(site):
    for n, title in enumerate([HARBOUR, VALLEY], 1):
        site.add(f"/feed-{n}.xml", rss_document(title, ENTRIES[title]), RSS)


def titles(title):
    return [entry["title"] for entry in ENTRIES[title]]


def press_ctrl(app, key):
    app.perform({"type": "key", "id": "keyboard", "actions": [
        {"type": "keyDown", "value": KEYS["Control"]}, {"type": "keyDown", "value": key},
        {"type": "keyUp", "value": key}, {"type": "keyUp", "value": KEYS["Control"]}]})


def wait_until_stored(app, query, count):
    """The store's hits for `query` once there are `count` of them."""
    answer = poll(f"{count} stored entries found by {query!r}",
                  lambda: app.invoke("search_entries", {"query": query, "limit": 10}),
                  lambda answer: answer.ok and len(answer.value["hits"]) == count)
    return answer.value["hits"]


class StoreJourney(unittest.TestCase):
    def tile(self, app, title, check, what):
        return poll(f"{title}: {what}", lambda: app.execute(TILE, title),
                    lambda shown: shown is not None and check(shown))

    def wait_listed_from_network(self, app, title):
        return self.tile(app, title, lambda t: t["titles"] == titles(title) and not t["busy"]
                         and t["failure"] is None, "its entries fetched")

    def search(self, app, text):
        """Types `text` into the search field (reached with "/") and returns
        the results once drawn."""
        app.keys("/")
        wait_until(app, "the search field focused",
                   "return document.activeElement?.classList.contains('search-field');")
        app.keys(text)
        return wait_until(app, f"the results for {text!r}", RESULTS)

    def assert_pier_found(self, results, saved):
        self.assertEqual(results, {"status": "1 result", "groups": [{"name": HARBOUR, "hits": [
            {"title": PIER["title"], "titleMarks": [], "snippetMarks": [WORD], "saved": saved}]}]})

    def test_search_save_offline_and_a_damaged_store(self):
        with LoopbackServer() as site, AppProfile() as profile:
            serve_feeds(site)
            profile.write_data(json.dumps(document(site)))
            store = profile.app_data_dir / "entries.sqlite"

            with app_window(self.id(), profile) as app:
                for title in (HARBOUR, VALLEY):
                    self.wait_listed_from_network(app, title)
                # Each answer goes to the store in a task of its own, after the tile shows it.
                wait_until_stored(app, WORD, 1)

                # Found by a word of its description, from Ctrl+F; S saves it.
                press_ctrl(app, "f")
                wait_until(app, "the search field focused by Ctrl+F",
                           "return document.activeElement?.classList.contains('search-field');")
                app.keys(WORD)
                self.assert_pier_found(wait_until(app, "the results", RESULTS), saved=False)
                app.keys("ArrowDown")
                focused = app.execute("return document.activeElement.textContent;")
                self.assertTrue(focused.startswith(PIER["title"]), focused)
                app.keys("s")
                saved = poll("the hit shown saved", lambda: app.execute(RESULTS),
                             lambda shown: shown and shown["groups"][0]["hits"][0]["saved"])
                self.assert_pier_found(saved, saved=True)
                self.tile(app, HARBOUR,
                          lambda t: t["actions"] == ["Remove from saved", "Save for later"],
                          "the entry's button saying it is saved")
                app.keys("Escape")
                wait_until(app, "the results closed and the field empty", """
                    const field = document.querySelector('.search-field');
                    return document.querySelector('.search-panel').hidden && field.value === ''
                      && document.activeElement !== field;""")

                # The saved entries tile, from "Manage Feeds", names the entry's feed.
                press(app, app.find(".header-buttons button:nth-child(2)"))
                press(app, wait_until(app, "Add saved entries tile", """
                    return [...document.querySelectorAll('.saved-tile-section button')]
                      .find((b) => b.textContent === 'Add saved entries tile');"""))
                wait_until(app, "the section saying the tile was added", """
                    return document.querySelector('.saved-tile-status')?.textContent
                      === 'The saved entries tile was added to the dashboard.';""")
                press(app, app.find(".feed-manager .btn-close"))
                self.tile(app, SAVED_TILE, lambda t: t["titles"] == [PIER["title"]]
                          and t["sources"] == [HARBOUR], "the saved entry with its feed's name")
                wait_for_file(profile, "the saved entries tile",
                              lambda d: any(tile["type"] == "saved" for tile in d["tiles"]))

            # A slow network: the feeds' answers are held back, and the tiles
            # list what they showed last time while their first fetch runs.
            paths = [f"/feed-{n}.xml" for n in (1, 2)]
            gates = [site.hold(path, after=site.requests.count(path)) for path in paths]
            with app_window(self.id(), profile) as app:
                for title in (HARBOUR, VALLEY):
                    shown = self.tile(app, title, lambda t: t["titles"], "its stored entries")
                    self.assertEqual(shown["titles"], titles(title))
                    self.assertTrue(shown["busy"])
                    self.assertRegex(shown["freshness"], r"^Updated ")
                    self.assertIsNone(shown["failure"])
                for gate in gates:
                    gate.set()
                for title in (HARBOUR, VALLEY):
                    self.tile(app, title, lambda t: not t["busy"], "its fetch answered")

            # Offline: the server takes connections and drops them unanswered.
            site.down = True
            with app_window(self.id(), profile) as app:
                for title in (HARBOUR, VALLEY):
                    shown = self.tile(app, title, lambda t: t["failure"] is not None,
                                      "its failure")
                    self.assertEqual(shown["titles"], titles(title))
                    self.assertEqual(shown["failure"], FAILED)
                    self.assertRegex(shown["freshness"], r"^Last updated ")
                    self.assertNotIn("error", shown["classes"])
                self.assertEqual(app.execute(TILE, HARBOUR)["actions"],
                                 ["Remove from saved", "Save for later"])
                self.tile(app, SAVED_TILE, lambda t: t["titles"] == [PIER["title"]]
                          and t["sources"] == [HARBOUR], "the saved entry")
                self.assert_pier_found(self.search(app, WORD), saved=True)
                self.assertEqual(app.execute(NOTICES), [])

            # A damaged store: kept aside under a name the notice gives, and a
            # new one filled from the network.
            garbage = bytes((n * 151 + 7) % 256 for n in range(64 * 1024))
            store.write_bytes(garbage)
            for suffix in ("-wal", "-shm"):
                store.with_name(store.name + suffix).unlink(missing_ok=True)
            site.down = False
            with app_window(self.id(), profile) as app:
                notices = wait_until(app, "the store's notice", NOTICES)
                self.assertEqual(len(notices), 1, notices)
                found = re.fullmatch(
                    r"Stored entries could not be read\. The file was kept as "
                    r"(entries\.sqlite\.unreadable-\d{8}-\d{6}); entries are fetched again\.",
                    notices[0])
                self.assertIsNotNone(found, notices[0])
                self.assertEqual((profile.app_data_dir / found[1]).read_bytes(), garbage)
                for title in (HARBOUR, VALLEY):
                    shown = self.wait_listed_from_network(app, title)
                    self.assertEqual(shown["freshness"], "Updated moments ago")
                # The new store holds the answers again.
                hits = wait_until_stored(app, WORD, 1)
                self.assertEqual(hits[0]["entry"]["title"], PIER["title"])

    def test_read_marks_of_an_older_build_move_into_the_store(self):
        with LoopbackServer() as site, AppProfile() as profile:
            serve_feeds(site)
            profile.write_data(json.dumps(document(site)))
            key = "link:" + DUES["link"]
            with app_window(self.id(), profile) as app:
                self.wait_listed_from_network(app, HARBOUR)
                # As an older build left them: per feed, key -> when seen (ms).
                app.execute("""
                    localStorage.setItem('readEntries', arguments[0]);
                    window.__beforeReload = true;
                    setTimeout(() => location.reload(), 0);""",
                            json.dumps({"feed-1": {key: int(time.time() * 1000)}}))
                poll("the page loaded again", lambda: self.reloaded(app), bool)
                self.tile(app, HARBOUR, lambda t: t["read"] == [False, True], "the dues entry read")
                poll("the old marks gone from local storage",
                     lambda: app.execute(OLD_MARKS), lambda value: value is None)
                loaded = app.invoke("load_entries", {"feedIds": ["feed-1"], "limit": 10})
                self.assertTrue(loaded.ok, loaded.value)
                stored = {item["key"]: item["read"] for item in loaded.value["feeds"][0]["items"]}
                self.assertEqual(stored, {"link:" + PIER["link"]: False, key: True})

            with app_window(self.id(), profile) as app:
                self.tile(app, HARBOUR, lambda t: t["titles"] == titles(HARBOUR)
                          and t["read"] == [False, True], "the dues entry still read")
                self.wait_listed_from_network(app, HARBOUR)
                self.assertEqual(app.execute(TILE, HARBOUR)["read"], [False, True])
                self.assertIsNone(app.execute(OLD_MARKS))

    @staticmethod
    def reloaded(app):
        try:
            return app.execute("""
                return !window.__beforeReload && document.readyState === 'complete'
                  && document.getElementById('root')?.childElementCount > 0;""")
        except WebDriverError:
            return False  # between the two pages


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
