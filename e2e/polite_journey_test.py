"""Twenty feed tiles, counted at the server: adding a feed costs one request
(the dialog's check of the address), crossing a width breakpoint costs none,
F5 refreshes every tile once, and when the network comes back only the tiles
whose last fetch failed fetch again."""

import json
import time
import unittest

import tavrin_e2e
from journey_support import (FIND_CELL, LoopbackServer, app_window, press, rss_document,
                             wait_until)
from tavrin_e2e import AppProfile

FEEDS = 20
RSS = "application/rss+xml"

ALL_LOADED = """
const cells = [...document.querySelectorAll('.grid-item')];
return cells.length === arguments[0] && cells.every((cell) => {
  const tile = cell.querySelector('.tavrin-tile');
  return tile && !tile.classList.contains('loading') && !tile.classList.contains('error');
});"""


def story(name):
    return [{"title": f"Story of {name}", "link": f"https://news.example.invalid/{name}",
             "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT"}]


def stored_document(urls):
    """Two 2 × 2 tiles to a row, in the order of `urls`."""
    feeds = [{"id": f"feed-{n}", "title": f"Feed {n}", "url": url, "refreshInterval": 30}
             for n, url in enumerate(urls, start=1)]
    tiles = [{"id": f"tile-{n}", "type": "rss", "feedId": f"feed-{n}",
              "layout": {"x": (n - 1) % 2 * 2, "y": (n - 1) // 2 * 2, "w": 2, "h": 2},
              "style": {}, "displayMode": "compact"} for n in range(1, len(urls) + 1)]
    return {"feeds": feeds, "watches": [], "tiles": tiles}


def requests_after(site, mark, quiet=2.0):
    """The paths requested after the first `mark` requests, once none has
    come for `quiet` seconds, sorted."""
    seen = -1
    while seen != len(site.requests):
        seen = len(site.requests)
        time.sleep(quiet)
    return sorted(site.requests[mark:])


class PoliteJourney(unittest.TestCase):
    def test_requests_on_add_resize_refresh_all_and_reconnect(self):
        with LoopbackServer() as site, AppProfile() as profile:
            paths = [f"/feed/{n}.xml" for n in range(1, FEEDS + 1)]
            urls = [site.add(path, rss_document(f"Feed {n}", story(n)), RSS)
                    for n, path in enumerate(paths, start=1)]
            profile.write_data(json.dumps(stored_document(urls)))

            with app_window(self.id(), profile) as app:
                wait_until(app, "every tile loaded", ALL_LOADED, FEEDS)
                self.assertEqual(requests_after(site, 0), sorted(paths))
                self.wait_for_story(app, "Feed 1", 1)

                # Adding a feed: the dialog tries the address once, and the
                # new tile shows that answer.
                mark = len(site.requests)
                new_url = site.add("/feed/new.xml", rss_document("New", story("new")), RSS)
                press(app, app.find(".header-buttons .btn-primary:nth-child(2)"))
                app.type_text(app.wait_for("#feed-title"), "Newcomer")
                app.type_text(app.find("#feed-url"), new_url)
                press(app, app.find(".add-feed-section button[type=submit]"))
                wait_until(app, "the new tile loaded", ALL_LOADED, FEEDS + 1)
                press(app, app.find(".feed-manager .btn-close"))
                app.execute(FIND_CELL + "cell.scrollIntoView();", "Newcomer")
                self.wait_for_story(app, "Newcomer", "new")
                app.execute("document.querySelector('.app-main').scrollTop = 0;")
                self.assertEqual(requests_after(site, mark), ["/feed/new.xml"])

                # Crossing a width breakpoint (4 to 6 columns) rebuilds the
                # grid; every tile keeps its entries and nothing is fetched.
                mark = len(site.requests)
                width = app.execute("return document.querySelector('.grid-item').offsetWidth;")
                app.set_window_size(1400, 800)
                wait_until(app, "the grid at six columns",
                           "return document.querySelector('.grid-item').offsetWidth"
                           " < arguments[0] * 0.85;", width)
                self.wait_for_story(app, "Feed 1", 1)
                wait_until(app, "every tile still loaded", ALL_LOADED, FEEDS + 1)
                self.assertEqual(requests_after(site, mark), [])

                # F5 refreshes every tile at once; two feeds fail meanwhile.
                failing = {path: site.pages.pop(path) for path in paths[2:4]}
                mark = len(site.requests)
                app.keys("F5")
                self.assertEqual(requests_after(site, mark), sorted([*paths, "/feed/new.xml"]))
                for title in ("Feed 3", "Feed 4"):
                    wait_until(app, f"{title} failed", FIND_CELL + """
                        return cell?.querySelector('.error-message')?.textContent
                          === 'Failed to fetch feed';""", title)

                # The network is back: only the two failed tiles fetch again.
                site.pages.update(failing)
                mark = len(site.requests)
                app.execute("window.dispatchEvent(new Event('online'));")
                self.assertEqual(requests_after(site, mark), sorted(failing))
                self.wait_for_story(app, "Feed 3", 3)
                self.wait_for_story(app, "Feed 4", 4)

    def wait_for_story(self, app, tile_title, name):
        wait_until(app, f"{tile_title} listing its story", FIND_CELL + """
            return [...(cell?.querySelectorAll('.item-title') ?? [])]
              .some((title) => title.textContent === arguments[1]);""",
                   tile_title, f"Story of {name}")


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
