"""axe-core, run inside the real web view on every screen: the empty state,
tiles with entries and with errors, the search results, each dialog and
each theme. Findings of every impact are printed; serious and critical ones
fail the test."""

import json
import time
import unittest

import tavrin_e2e
from journey_support import (ChartService, LoopbackServer, app_window, axe_findings,
                             chart_document, poll, press, rss_document, settle, wait_until)
from tavrin_e2e import AppProfile

THEMES = ["Emerald & Gold", "Ocean Blue & Silver", "Purple & Rose Gold", "Sunset Orange & Bronze",
          "Ruby Red & Platinum", "Midnight & Gold"]
# Rows with all a row can show: a name, a month of closes, a quote in pence
# and one that went quiet twelve days ago.
BARS = {"AAPL": chart_document("AAPL", 180.0, 185.5, long_name="Apple Inc.",
                               earlier_closes=(176.0, 178.2, 181.0)),
        "VOD.L": chart_document("VOD.L", 72.9, 72.5, currency="GBp",
                                long_name="Vodafone Group Public Limited Company",
                                earlier_closes=(73.5, 73.0),
                                bar_time=int(time.time()) - 12 * 86400)}
STORIES = [
    {"title": "Harbour reopens after the storm", "link": "https://news.example.invalid/1",
     "description": "Small boats first.", "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT"},
    {"title": "Night trains return", "link": "https://news.example.invalid/2",
     "pubDate": "Sun, 14 Jan 2024 08:00:00 GMT"},
]


def document(news_url, missing_url):
    """A compact and a detailed feed tile, one that fails, and a market tile."""
    feeds = [{"id": "feed-1", "title": "Compact News", "url": news_url, "refreshInterval": 30},
             {"id": "feed-2", "title": "Detailed News", "url": news_url, "refreshInterval": 30},
             {"id": "feed-3", "title": "Gone Away", "url": missing_url, "refreshInterval": 30}]
    tiles = [{"id": f"tile-{n}", "type": "rss", "feedId": f"feed-{n}",
              "layout": {"x": 2 * ((n - 1) % 2), "y": 2 * ((n - 1) // 2), "w": 2, "h": 2},
              "style": {}, "displayMode": mode}
             for n, mode in [(1, "compact"), (2, "detailed"), (3, "compact")]]
    tiles.append({"id": "tile-4", "type": "market", "watchId": "watch-1",
                  "layout": {"x": 2, "y": 2, "w": 2, "h": 2}, "style": {}, "displayMode": "compact"})
    watches = [{"id": "watch-1", "name": "Tech", "symbols": list(BARS), "refreshInterval": 5}]
    return {"feeds": feeds, "watches": watches, "tiles": tiles}


class AxeRun(unittest.TestCase):
    findings: list[str] = []

    def audit(self, app, screen):
        """Runs axe on the page at rest (no hover, no colour transition)."""
        settle(app)
        return axe_findings(app, screen)

    def audit_search(self, app, screen, picture=None):
        """axe with the search panel open: the stored entries of both news
        tiles found, in two groups, the first hit focused."""
        poll("the news stored",
             lambda: app.invoke("search_entries", {"query": "harbour", "limit": 5}),
             lambda answer: answer.ok and len(answer.value["hits"]) == 2)
        app.keys("/", "harbour")
        wait_until(app, "search results in two groups", """
            const panel = document.querySelector('.search-panel');
            return !panel.hidden && panel.querySelectorAll('.search-group').length === 2
              && panel.querySelector('.search-status').textContent === '2 results';""")
        app.keys("ArrowDown")
        blocking = self.audit(app, screen)
        if picture:
            fits = app.execute("""
                const box = document.querySelector('.search-panel').getBoundingClientRect();
                return box.left >= 0 && box.right <= innerWidth;""")
            self.assertTrue(fits, "the search panel runs off the window")
            app.screenshot(picture)
        app.keys("Escape")
        wait_until(app, "the search closed",
                   "return document.querySelector('.search-panel').hidden;")
        return blocking

    def test_every_screen_has_no_serious_violations(self):
        blocking = []
        with (LoopbackServer() as site, ChartService(BARS) as service, AppProfile() as empty,
              AppProfile() as profile):
            with app_window(self.id(), empty) as app:
                wait_until(app, "the empty state", "return document.querySelector('.empty-state');")
                blocking += self.audit(app, "empty state")

            news = site.add("/news.xml", rss_document("News", STORIES), "application/rss+xml")
            profile.write_data(json.dumps(document(news, site.url("/missing.xml"))))
            env = {"TAVRIN_QUOTE_SERVICE_URL": service.endpoint}
            with app_window(self.id(), profile, env) as app:
                tiles_ready = """
                    return document.querySelectorAll('.item-list').length === 2
                      && document.querySelector('.tavrin-tile.error')
                      && document.querySelectorAll('.quotes-table tbody tr').length === 2;"""
                wait_until(app, "tiles with entries, an error and quotes", tiles_ready)
                blocking += self.audit(app, "tiles")
                blocking += self.audit_search(app, "search results")

                for button, name in [(2, "feed dialog"), (3, "watch dialog")]:
                    press(app, app.find(f".header-buttons button:nth-child({button})"))
                    wait_until(app, name, "return document.querySelector('[role=dialog]');")
                    blocking += self.audit(app, name)
                    app.keys("Escape")
                    wait_until(app, "no dialog", "return !document.querySelector('[role=dialog]');")

                for theme in THEMES:
                    press(app, app.find(".header-buttons button:first-child"))
                    press(app, wait_until(app, f"the {theme} card", """
                        return [...document.querySelectorAll('.theme-card')]
                          .find((c) => c.textContent === arguments[0]);""", theme))
                    wait_until(app, f"{theme} chosen", """
                        return document.querySelector('.theme-card[aria-pressed=true]')
                          ?.textContent === arguments[0];""", theme)
                    blocking += self.audit(app, f"theme dialog in {theme}")
                    app.keys("Escape")
                    wait_until(app, "tiles after the dialog", tiles_ready)
                    blocking += self.audit(app, f"tiles in {theme}")
                blocking += self.audit_search(app, f"search results in {THEMES[-1]}")
                # The smallest window: the header wraps and the panel must still fit.
                app.set_window_size(800, 600)
                wait_until(app, "the window at its smallest", "return window.innerWidth <= 800;")
                blocking += self.audit_search(app, f"search results at 800 x 600 in {THEMES[-1]}",
                                              "search-800x600")
        self.assertEqual(blocking, [], "serious or critical findings:\n" + "\n".join(blocking))


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
