"""Making the dashboard one's own in the real window: six feeds added by
address alone fill rows and are named by themselves; a mistyped feed is
fixed in its tile's settings, reached by keyboard, along with its display
mode, colours and interval, and only that tile fetches again; a watch's
symbols are edited from its list; "Arrange tiles" and its "Undo"; all of it
kept across a restart; axe on the settings dialog in two themes; and the
dialog and header at the smallest window."""

import json
import socket
import time
import unittest

import tavrin_e2e
from journey_support import (FIND_CELL, ChartService, LoopbackServer, app_window, axe_findings,
                             in_tile, poll, press, rss_document, settle, wait_for_file, wait_until)
from tavrin_e2e import AppProfile

FEEDS = ["Harbour News", "Night Trains", "Valley Weather", "Library Notes", "Market Square",
         "Town Hall"]
BARS = {"AAPL": (180.0, 185.5), "MSFT": (400.0, 390.25), "NVDA": (120.0, 126.0)}

# Title, top-left corner and size of every tile on screen, relative to the
# grid (which scrolls with them), in list order.
TILE_BOXES = """
    const main = document.querySelector('.tile-grid').getBoundingClientRect();
    return [...document.querySelectorAll('.grid-item')].map((cell) => {
      const box = cell.getBoundingClientRect();
      return [cell.querySelector('.tile-header h3').textContent,
              ...[box.left - main.left, box.top - main.top, box.width, box.height].map(Math.round)];
    });"""

# Sets a colour input as the desktop's colour chooser would (WebDriver cannot
# drive GTK's chooser): the value, then the input event React listens to.
SET_COLOUR = """
    const [input, value] = arguments;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    input.dispatchEvent(new Event('change', { bubbles: true }));"""

FOCUSED_LABEL = """
    const element = document.activeElement;
    return element === document.body ? '' : (element.getAttribute('aria-label')
      || element.id || element.textContent).trim();"""


def feed_path(n):
    return f"/feed-{n}.xml"


def entry(title):
    return {"title": f"{title}: first story", "link": f"https://{title.split()[0].lower()}.example.invalid/1",
            "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT"}


def closed_port():
    """A loopback port nobody listens on."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def layouts(document):
    return [tile["layout"] for tile in document["tiles"]]


class DashboardJourney(unittest.TestCase):
    def test_settings_editing_placement_and_arranging_kept_across_a_restart(self):
        with (LoopbackServer() as site, ChartService(BARS) as service, AppProfile() as profile):
            rss = "application/rss+xml"
            for n, title in enumerate(FEEDS, 1):
                site.add(feed_path(n), rss_document(title, [entry(title)]), rss)
            site.add("/weather.xml", rss_document("Weather Today", [entry("Weather Today")]), rss)
            env = {"TAVRIN_QUOTE_SERVICE_URL": service.endpoint}

            with app_window(self.id(), profile, env) as app:
                wait_until(app, "the empty state", "return document.querySelector('.empty-state');")
                wait_for_file(profile, "the first-run rewrite", lambda document: True)

                # Six feeds by address alone: each is named by its own title,
                # and the tiles fill rows instead of one column.
                press(app, app.find(".header-buttons button:nth-child(2)"))
                for n, title in enumerate(FEEDS, 1):
                    self.add_by_address(app, site.url(feed_path(n)), title)
                boxes = poll("six tiles on screen", lambda: app.execute(TILE_BOXES),
                             lambda shown: len(shown) == 6)
                self.assertEqual([box[0] for box in boxes], FEEDS)
                self.assertGreaterEqual(len({box[2] for box in boxes}), 2, boxes)  # rows
                self.assertGreaterEqual(len({box[1] for box in boxes}), 2, boxes)  # columns
                stored = wait_for_file(profile, "six tiles", lambda d: len(d["tiles"]) == 6)
                self.assertGreaterEqual(len({layout["y"] for layout in layouts(stored)}), 2)

                # A seventh, with a mistyped port: named by its address, it
                # fails to load.
                typo = f"http://127.0.0.1:{closed_port()}/weather.xml"
                self.add_by_address(app, typo, typo)
                press(app, app.find(".feed-manager .btn-close"))
                wait_until(app, "the mistyped feed's error", FIND_CELL + """
                    return cell?.querySelector('.error-message')?.textContent === 'Failed to fetch feed';""",
                           typo)
                for title in FEEDS:
                    self.wait_for_entry(app, title, f"{title}: first story")

                # Its settings, by keyboard from its header.
                app.execute("arguments[0].focus();", in_tile(app, typo, ".tile-header"))
                self.focus_on(app, "Tile settings")
                app.keys("Enter")
                wait_until(app, "the settings with the title field focused", """
                    const dialog = document.querySelector('[role=dialog]');
                    return dialog?.querySelector('h2').textContent === 'Tile settings'
                      && document.activeElement?.id === 'settings-title';""")
                self.focus_on(app, "settings-url")
                app.execute("arguments[0].select();", app.find("#settings-url"))
                app.keys(site.url("/weather.xml"), "Tab")
                self.assertEqual(app.execute("return document.activeElement.value;"), "compact")
                app.keys("ArrowDown")
                wait_until(app, "Detailed chosen", """
                    return document.querySelector('input[value=detailed]').checked;""")
                self.focus_on(app, "settings-interval")
                app.keys("ArrowUp")
                wait_until(app, "15 minutes chosen", """
                    return document.getElementById('settings-interval').value === '15';""")
                for key, colour in [("backgroundColor", "#fefce8"), ("borderColor", "#7c3aed")]:
                    app.execute(SET_COLOUR, app.find(f"#settings-colour-{key}"), colour)
                requests_before = list(site.requests)
                press(app, app.find(".settings-buttons button[type=submit]"))
                # Named by its address, it now goes by the fixed one.
                weather = site.url("/weather.xml")

                wait_until(app, "the fixed feed loaded in detailed mode", FIND_CELL + """
                    const tile = cell?.querySelector('.tavrin-tile.detailed');
                    return tile?.querySelector('.item-title')?.textContent === 'Weather Today: first story'
                      && getComputedStyle(tile).backgroundColor === 'rgb(254, 252, 232)'
                      && getComputedStyle(tile).borderTopColor === 'rgb(124, 58, 237)';""", weather)
                time.sleep(1)  # any other fetch would have started by now
                self.assertEqual(site.requests[len(requests_before):], ["/weather.xml"])
                fixed = wait_for_file(profile, "the fixed feed and its tile", lambda d: any(
                    f["url"] == weather for f in d["feeds"]))
                self.assertEqual(fixed["feeds"][6], {"id": fixed["feeds"][6]["id"], "title": weather,
                                                     "url": weather, "refreshInterval": 15})
                self.assertEqual(fixed["tiles"][6]["displayMode"], "detailed")
                self.assertEqual(fixed["tiles"][6]["style"],
                                 {"backgroundColor": "#fefce8", "borderColor": "#7c3aed"})

                # A watch, then its symbols edited from the watch list.
                press(app, app.find(".header-buttons button:nth-child(3)"))
                app.type_text(app.wait_for("#watch-name"), "Chips")
                app.type_text(app.find("#watch-symbols"), "AAPL, MSFT")
                press(app, app.find(".feed-form button[type=submit]"))
                press(app, wait_until(app, "the watch's Edit button", """
                    return document.querySelector('button[aria-label="Edit Chips"]');"""))
                symbols = app.wait_for("#settings-symbols")
                app.execute("arguments[0].select();", symbols)
                app.type_text(symbols, "nvda")
                press(app, app.find(".settings-buttons button[type=submit]"))
                wait_until(app, "the watch list showing the new symbol", """
                    return !document.querySelector('#settings-symbols')
                      && [...document.querySelectorAll('.feed-list .feed-url')]
                           .some((s) => s.textContent === 'NVDA');""")
                press(app, app.find(".feed-manager .btn-close"))
                wait_until(app, "the NVDA quote in the tile", FIND_CELL + """
                    return [...(cell?.querySelectorAll('tbody .symbol') ?? [])]
                      .map((c) => c.textContent).join() === 'NVDA';""", "Chips")
                self.assertIn("NVDA", service.requested_symbols())

                # Move the first tile a column right, arrange, and undo the
                # arrangement.
                app.execute("arguments[0].focus();", in_tile(app, FEEDS[0], ".tile-header"))
                app.keys("ArrowRight")
                moved = wait_for_file(profile, "the first tile moved right",
                                      lambda d: d["tiles"][0]["layout"]["x"] == 1)
                press(app, wait_until(app, "the Arrange tiles button", """
                    return [...document.querySelectorAll('.header-buttons button')]
                      .find((b) => b.textContent === 'Arrange tiles');"""))
                arranged = wait_for_file(profile, "the tiles arranged",
                                         lambda d: layouts(d) != layouts(moved))
                self.assertEqual(arranged["tiles"][0]["layout"], {"x": 0, "y": 0, "w": 2, "h": 2})
                press(app, wait_until(app, "the Undo button", """
                    return document.querySelector('.notice-action');"""))
                undone = wait_for_file(profile, "the arrangement undone",
                                       lambda d: layouts(d) == layouts(moved))
                wait_until(app, "the notice gone", "return !document.querySelector('.notice-action');")
                settle(app)
                shown = app.execute(TILE_BOXES)

            # Everything is as it was after a restart.
            with app_window(self.id(), profile, env) as app:
                self.wait_for_entry(app, weather, "Weather Today: first story")
                poll("the tiles where they were", lambda: app.execute(TILE_BOXES),
                     lambda boxes: boxes == shown)
                self.assertEqual(json.loads(profile.read_data()), undone)
                self.assertTrue(app.execute(FIND_CELL + """
                    return !!cell.querySelector('.tavrin-tile.detailed');""", weather))

                # The settings dialog, in two themes, without serious findings.
                blocking = self.audit_settings(app, weather, "Emerald & Gold")
                self.pick_theme(app, "Midnight & Gold")
                blocking += self.audit_settings(app, weather, "Midnight & Gold")
                blocking += self.audit_settings(app, "Chips", "Midnight & Gold")
                self.assertEqual(blocking, [], "serious or critical findings:\n" + "\n".join(blocking))

                # The smallest window: the header's buttons and the dialog fit.
                app.set_window_size(800, 600)
                wait_until(app, "the window at its smallest", "return window.innerWidth <= 800;")
                self.open_settings(app, weather)
                fits = app.execute("""
                    const box = document.querySelector('[role=dialog]').getBoundingClientRect();
                    const header = document.querySelector('.app-header');
                    return box.left >= 0 && box.right <= innerWidth && box.top >= 0
                      && box.bottom <= innerHeight && header.scrollWidth <= header.clientWidth
                      && document.querySelector('.feed-manager-content').scrollWidth
                         <= document.querySelector('.feed-manager-content').clientWidth;""")
                self.assertTrue(fits)
                app.screenshot("dashboard-settings-800x600")
                app.keys("Escape")

    def add_by_address(self, app, url, title):
        """Adds a feed with the title field left empty; waits until the list
        shows it under `title`."""
        app.type_text(app.wait_for("#feed-url"), url)
        press(app, app.find(".add-feed-section button[type=submit]"))
        wait_until(app, f"{title} in the feed list", """
            return [...document.querySelectorAll('.feeds-list h4')]
              .some((h) => h.textContent === arguments[0])
              && document.getElementById('feed-url').value === '';""", title)

    def wait_for_entry(self, app, tile_title, entry_title):
        wait_until(app, f"{tile_title} listing {entry_title}", FIND_CELL + """
            return cell?.querySelector('.item-title')?.textContent === arguments[1];""",
                   tile_title, entry_title)

    def focus_on(self, app, label, most=12):
        """Presses Tab until the focused element's label is `label`."""
        for _ in range(most):
            if app.execute(FOCUSED_LABEL) == label:
                return
            app.keys("Tab")
        self.fail(f"{label!r} not reached with Tab; focus is on {app.execute(FOCUSED_LABEL)!r}")

    def open_settings(self, app, tile_title):
        # Right after a window resize the grid may still be rebuilt for its
        # new width, and a button found just before that goes stale.
        for attempt in range(3):
            try:
                press(app, in_tile(app, tile_title, ".btn-tile-settings"))
                break
            except tavrin_e2e.WebDriverError as error:
                if "stale" not in str(error) or attempt == 2:
                    raise
                time.sleep(0.2)
        wait_until(app, "the settings dialog", """
            return document.querySelector('[role=dialog] h2')?.textContent === 'Tile settings';""")

    def pick_theme(self, app, theme):
        press(app, app.find(".header-buttons button:first-child"))
        press(app, wait_until(app, f"the {theme} card", """
            return [...document.querySelectorAll('.theme-card')]
              .find((c) => c.textContent === arguments[0]);""", theme))
        app.keys("Escape")
        wait_until(app, "no dialog", "return !document.querySelector('[role=dialog]');")

    def audit_settings(self, app, tile_title, theme):
        """axe on the open settings dialog of `tile_title`: prints every
        finding, returns the serious and critical ones."""
        self.open_settings(app, tile_title)
        settle(app)
        blocking = axe_findings(app, f"settings in {theme}")
        app.screenshot(f"dashboard-settings-{tile_title.split('/')[-1]}-{theme.split()[0].lower()}")
        app.keys("Escape")
        wait_until(app, "the dialog closed", "return !document.querySelector('[role=dialog]');")
        return blocking


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
