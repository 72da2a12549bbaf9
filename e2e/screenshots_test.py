"""Screenshots of the real window for people to look at: the empty state,
feed tiles in each display mode, a market tile, the dialogs, every theme and
the smallest window. They go to screenshots/ in the e2e output folder; the
journey only checks that the page is ready before each picture."""

import json
import unittest

import tavrin_e2e
from journey_support import (ChartService, LoopbackServer, app_window, png_picture, press,
                             rss_document, settle, wait_until)
from tavrin_e2e import AppProfile

THEMES = ["Emerald & Gold", "Ocean Blue & Silver", "Purple & Rose Gold", "Sunset Orange & Bronze",
          "Ruby Red & Platinum", "Midnight & Gold"]

PICTURES = [((14, 116, 144), (236, 254, 255)), ((190, 24, 93), (253, 242, 248)),
            ((77, 124, 15), (247, 254, 231))]

BARS = {"AAPL": (180.0, 185.5), "MSFT": (400.0, 390.25), "GOOGL": (140.0, 140.0),
        "AMZN": (150.5, 151.0), "META": (500.0, 480.0)}


def stories(site):
    """Entries with long and short titles, long descriptions and pictures."""
    pictures = [site.add(f"/pictures/{n}.png", png_picture(320, 180, *colours), "image/png")
                for n, colours in enumerate(PICTURES)]
    text = ("The council agreed on Tuesday to reopen the harbour to small boats from next week, "
            "after divers found the storm had left the main channel clear. Larger ships follow "
            "once the cranes are inspected.")
    return [
        {"title": "Harbour reopens to small boats after the storm, "
                  "larger ships to follow next month",
         "link": "https://news.example.invalid/1", "description": text,
         "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT", "enclosure": pictures[0]},
        {"title": "Night trains return to the valley line",
         "link": "https://news.example.invalid/2", "description": "Two sleepers a week from March.",
         "pubDate": "Sun, 14 Jan 2024 08:00:00 GMT", "enclosure": pictures[1]},
        {"title": "Library opens on Sundays", "link": "https://news.example.invalid/3",
         "description": text, "pubDate": "Sat, 13 Jan 2024 17:45:00 GMT", "enclosure": pictures[2]},
        {"title": "Market square: the new paving in pictures",
         "link": "https://news.example.invalid/4", "pubDate": "Fri, 12 Jan 2024 09:15:00 GMT"},
    ]


def document(feed_url):
    """Three feed tiles, one per display mode, and a market tile, filling the
    first two rows of four columns."""
    feeds, tiles = [], []
    for n, (title, mode) in enumerate([("Compact", "compact"), ("Detailed", "detailed"),
                                       ("Pictures", "image-focus")]):
        feeds.append({"id": f"feed-{n}", "title": f"{title} · Local News", "url": feed_url,
                      "refreshInterval": 30})
        tiles.append({"id": f"tile-{n}", "type": "rss", "feedId": f"feed-{n}",
                      "layout": {"x": 2 * (n % 2), "y": 2 * (n // 2), "w": 2, "h": 2},
                      "style": {}, "displayMode": mode})
    watches = [{"id": "watch-1", "name": "Tech Giants", "symbols": list(BARS),
                "refreshInterval": 5}]
    tiles.append({"id": "tile-3", "type": "market", "watchId": "watch-1",
                  "layout": {"x": 2, "y": 2, "w": 2, "h": 2}, "style": {},
                  "displayMode": "compact"})
    return {"feeds": feeds, "watches": watches, "tiles": tiles}


def file_name(title):
    return title.lower().replace(" & ", "-and-").replace(" ", "-")


class Screenshots(unittest.TestCase):
    def test_empty_state(self):
        with AppProfile() as profile, app_window(self.id(), profile) as app:
            wait_until(app, "the empty state", "return document.querySelector('.empty-state');")
            settle(app)
            app.screenshot("empty-state")

    def test_tiles_dialogs_themes_and_the_smallest_window(self):
        with LoopbackServer() as site, ChartService(BARS) as service, AppProfile() as profile:
            feed_url = site.add("/news.xml", rss_document("Local News", stories(site)),
                                "application/rss+xml")
            profile.write_data(json.dumps(document(feed_url)))
            env = {"TAVRIN_QUOTE_SERVICE_URL": service.endpoint}
            with app_window(self.id(), profile, env) as app:
                self.wait_for_tiles(app)
                app.screenshot("tiles-compact-detailed-image-focus-market")
                for button, name in [(2, "feed-manager"), (3, "market-watch-manager")]:
                    press(app, app.find(f".header-buttons button:nth-child({button})"))
                    wait_until(app, "the dialog", "return document.querySelector('.feed-manager');")
                    settle(app)
                    app.screenshot(f"dialog-{name}")
                    press(app, app.find(".feed-manager .btn-close"))

                app.set_window_size(800, 600)
                wait_until(app, "the tiles stacked in the smallest window", """
                    const lefts = [...document.querySelectorAll('.grid-item')]
                      .map((cell) => cell.getBoundingClientRect().left);
                    return window.innerWidth === 800 && lefts.length === 4
                      && new Set(lefts).size === 1;""")
                # The market tile is stacked far below the visible part here: it
                # draws its table only once scrolled near.
                self.wait_for_tiles(app, quotes=None)
                app.screenshot("window-800x600")
                app.set_window_size(1200, 800)

                for theme in THEMES:
                    press(app, app.find(".header-buttons button:first-child"))
                    press(app, wait_until(app, f"the {theme} card", """
                        return [...document.querySelectorAll('.theme-card')]
                          .find((c) => c.textContent === arguments[0]);""", theme))
                    wait_until(app, f"{theme} active", """
                        const active = document.querySelector('.theme-card.active');
                        return active?.textContent === arguments[0];""", theme)
                    if theme == THEMES[-1]:
                        settle(app)
                        app.screenshot("dialog-theme-settings")
                    press(app, app.find(".theme-settings .btn-close"))
                    self.wait_for_tiles(app)
                    app.screenshot(f"theme-{file_name(theme)}")
        print(f"\nscreenshots in {tavrin_e2e.OUTPUT / 'screenshots'}")

    def wait_for_tiles(self, app, quotes=5):
        """Every feed tile showing its data, pictures decoded, the market tile
        showing `quotes` rows (None: not checked), nothing moving."""
        wait_until(app, f"three feed tiles with entries and pictures, {quotes} quotes", """
            const tiles = document.querySelectorAll('.tavrin-tile .item-list');
            const pictures = [...document.querySelectorAll('.item-thumbnail')];
            const rows = document.querySelectorAll('.quotes-table tbody tr').length;
            return tiles.length === 3 && pictures.length > 0
              && pictures.every((p) => p.complete && p.naturalWidth > 0)
              && (arguments[0] === null || rows === arguments[0]);""", quotes)
        settle(app)


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
