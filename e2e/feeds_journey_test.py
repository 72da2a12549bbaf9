"""The feed reader in the real window: from the empty state through adding
feeds served on loopback, opening an entry in the default browser, moving a
tile, a restart, to removing every feed again."""

import unittest

import tavrin_e2e
from journey_support import (FIND_CELL, LoopbackServer, RecordingBrowser, app_window, in_tile,
                             poll, press, rss_document, wait_for_file, wait_until)
from tavrin_e2e import AppProfile

STORIES = [
    {"title": "Harbour reopens after the storm",
     "link": "https://news.example.invalid/2024/01/harbour?from=rss&section=local",
     "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT"},
    {"title": "Night trains return to the valley line",
     "link": "https://news.example.invalid/2024/01/night-trains?from=rss&section=travel",
     "pubDate": "Sun, 14 Jan 2024 08:00:00 GMT"},
    {"title": "Library opens on Sundays",
     "link": "http://news.example.invalid/2024/01/library",
     "pubDate": "Sat, 13 Jan 2024 17:45:00 GMT"},
]
NOTES = [{"title": "Release notes 2.1", "link": "https://notes.example.invalid/2.1"}]

# Titles of the tiles on screen with their boxes, relative to the main area.
TILE_BOXES = """
    const main = document.querySelector('.app-main').getBoundingClientRect();
    return Object.fromEntries([...document.querySelectorAll('.grid-item')].map((cell) => {
      const box = cell.getBoundingClientRect();
      return [cell.querySelector('.tile-header h3').textContent,
              [box.left - main.left, box.top - main.top, box.width, box.height].map(Math.round)];
    }));"""


def layouts(document):
    titles = {feed["id"]: feed["title"] for feed in document["feeds"]}
    return {titles[tile["feedId"]]: tile["layout"] for tile in document["tiles"]}


class FeedJourney(unittest.TestCase):
    def test_add_open_move_restart_and_remove_feeds(self):
        with LoopbackServer() as site, AppProfile() as profile:
            rss = "application/rss+xml"
            news_url = site.add("/news.xml", rss_document("Local News", STORIES), rss)
            notes_url = site.add("/notes.xml", rss_document("Notes", NOTES), rss)
            # The feed dialog tries the address once before adding it; the
            # tile's own first fetch is the one held back.
            news_held = site.hold("/news.xml", after=1)
            browser = RecordingBrowser(profile)

            with app_window(self.id(), profile) as app:
                wait_until(app, "the empty state", """
                    const heading = document.querySelector('.empty-state h2');
                    return heading?.textContent === 'No feeds yet';""")

                self.add_feed(app, "Local News", news_url)
                wait_until(app, "the new tile loading", """
                    const tile = document.querySelector('.tavrin-tile.loading');
                    return tile?.querySelector('h3').textContent === 'Local News'
                      && tile.querySelector('.tile-content').textContent === 'Loading...';""")
                news_held.set()
                self.wait_for_entries(app, "Local News", [s["title"] for s in STORIES])

                self.add_feed(app, "Release Notes", notes_url)
                press(app, app.find(".feed-manager .btn-close"))
                self.wait_for_entries(app, "Release Notes", [NOTES[0]["title"]])
                self.wait_for_entries(app, "Local News", [s["title"] for s in STORIES])

                # A click on an entry hands its link, exactly, to the desktop's
                # default handler for its scheme.
                press(app, in_tile(app, "Local News", ".item:nth-child(2)"))
                self.assertEqual(browser.wait_for(1), [STORIES[1]["link"]])
                press(app, in_tile(app, "Local News", ".item:nth-child(3)"))
                self.assertEqual(browser.wait_for(2), [STORIES[1]["link"], STORIES[2]["link"]])

                # The newer tile takes the free columns at the right of the
                # first one; drag it by its header to the place under the first.
                boxes = app.execute(TILE_BOXES)
                news, notes = boxes["Local News"], boxes["Release Notes"]
                self.assertEqual((notes[0], notes[1]), (news[0] + news[2] + 10, news[1]), boxes)
                header = app.rect(in_tile(app, "Release Notes", ".tile-header"))
                start = (header["x"] + 40, header["y"] + header["height"] / 2)
                app.drag(start, (start[0] - news[2] - 10, start[1] + news[3] + 10))
                moved = {"Local News": news, "Release Notes": [news[0], news[1] + news[3] + 10,
                                                               notes[2], notes[3]]}
                self.wait_for_boxes(app, moved)
                stored = wait_for_file(profile, "the moved tile", lambda d: layouts(d).get(
                    "Release Notes") == {"x": 0, "y": 2, "w": 2, "h": 2})
                self.assertEqual(layouts(stored)["Local News"], {"x": 0, "y": 0, "w": 2, "h": 2})

            # A restart shows the same tiles at the same places.
            with app_window(self.id(), profile) as app:
                self.wait_for_entries(app, "Release Notes", [NOTES[0]["title"]])
                self.wait_for_boxes(app, moved)
                reloaded = wait_for_file(profile, "the layouts", bool)
                self.assertEqual(layouts(reloaded), layouts(stored))

                press(app, app.find(".header-buttons .btn-primary:nth-child(2)"))
                self.remove_feed(app, "Release Notes")
                wait_until(app, "one tile left", """
                    return [...document.querySelectorAll('.grid-item h3')]
                      .map((h) => h.textContent).join() === 'Local News';""")
                wait_for_file(profile, "one feed and its tile",
                              lambda d: list(layouts(d)) == ["Local News"] and len(d["feeds"]) == 1)
                self.remove_feed(app, "Local News")
                wait_until(app, "the empty state after the last removal", """
                    return document.querySelector('.empty-state h2')?.textContent === 'No feeds yet'
                      && !document.querySelector('.grid-item');""")
                wait_for_file(profile, "an empty document",
                              lambda d: d == {"feeds": [], "watches": [], "tiles": []})

    def add_feed(self, app, title, url):
        if not app.execute("return !!document.querySelector('.feed-manager');"):
            press(app, app.find(".header-buttons .btn-primary:nth-child(2)"))
        app.type_text(app.wait_for("#feed-title"), title)
        app.type_text(app.find("#feed-url"), url)
        press(app, app.find(".add-feed-section button[type=submit]"))
        wait_until(app, f"{title} in the feed list", """
            return [...document.querySelectorAll('.feeds-list h4')]
              .some((h) => h.textContent === arguments[0]);""", title)

    def remove_feed(self, app, title):
        button = wait_until(app, f"the Remove button of {title}", """
            const item = [...document.querySelectorAll('.feeds-list .feed-item')]
              .find((i) => i.querySelector('h4').textContent === arguments[0]);
            return item?.querySelector('.btn-danger');""", title)
        press(app, button)

    def wait_for_entries(self, app, tile_title, titles):
        wait_until(app, f"{tile_title} listing {titles}", FIND_CELL + """
            const shown = cell && [...cell.querySelectorAll('.item-title')]
              .map((title) => title.textContent);
            return JSON.stringify(shown) === JSON.stringify(arguments[1]);""", tile_title, titles)

    def wait_for_boxes(self, app, boxes):
        poll(f"the tiles at {boxes} (title: [left, top, width, height])",
             lambda: app.execute(TILE_BOXES), lambda shown: shown == boxes)


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
