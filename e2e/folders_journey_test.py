"""Several feeds in one tile, in the real window: another reader's list with
two folders and plain feeds becomes two combined tiles and plain ones, a
filter hides entries, one feed's server goes away while the other entries
stay, feeds combine from the feed dialog, and the export brings the same
tiles back in a fresh profile."""

import unittest
import xml.etree.ElementTree as ElementTree

import tavrin_e2e
from journey_support import (FIND_CELL, LoopbackServer, answer_file_dialog, app_window, in_tile,
                             opml_button, press, rss_document, wait_for_file, wait_for_opml_result,
                             wait_until)
from tavrin_e2e import AppProfile

RSS = "application/rss+xml"

# The entries of a tile as "source: title", in the order shown.
ENTRIES = FIND_CELL + """
    return cell ? [...cell.querySelectorAll('.item')].map((item) =>
      `${item.querySelector('.item-source')?.textContent ?? ''}: `
      + item.querySelector('.item-title').textContent) : null;"""


def subscriptions(site: LoopbackServer, away: LoopbackServer) -> str:
    """Folders as other readers write them: one named by its title with a
    folder inside it, one by its text only; plain feeds outside."""
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0">
  <head><title>From another reader</title></head>
  <body>
    <outline text="tech" title="Tech">
      <outline type="rss" text="Kernel" xmlUrl="{site.url('/kernel.xml')}"/>
      <outline text="Languages">
        <outline type="rss" text="Rust" xmlUrl="{site.url('/rust.xml')}"/>
      </outline>
    </outline>
    <outline text="News">
      <outline type="rss" text="Local" xmlUrl="{site.url('/local.xml')}"/>
      <outline type="rss" text="World" xmlUrl="{away.url('/world.xml')}"/>
    </outline>
    <outline type="rss" text="Weather" xmlUrl="{site.url('/weather.xml')}"/>
    <outline type="rss" text="Comics" xmlUrl="{site.url('/comics.xml')}"/>
  </body>
</opml>
"""


def tiles_of(document):
    """Each tile as its heading and the titles of the feeds it shows."""
    feeds = {feed["id"]: feed["title"] for feed in document["feeds"]}
    return [(tile["name"], [feeds[i] for i in tile["feedIds"]]) if tile["type"] == "folder"
            else (feeds[tile["feedId"]], [feeds[tile["feedId"]]])
            for tile in document["tiles"]]


IMPORTED_TILES = [("Tech", ["Kernel", "Rust"]), ("News", ["Local", "World"]),
                  ("Weather", ["Weather"]), ("Comics", ["Comics"])]


class FoldersJourney(unittest.TestCase):
    def test_folders_filters_outage_combining_and_round_trip(self):
        with LoopbackServer() as site, LoopbackServer() as away, \
                AppProfile() as first, AppProfile() as second:
            site.add("/kernel.xml", rss_document("Kernel", [
                {"title": "Kernel 7.1 released", "pubDate": "Tue, 05 Mar 2024 10:00:00 GMT"},
                {"title": "Sponsored: faster builds", "pubDate": "Mon, 04 Mar 2024 10:00:00 GMT"},
            ]), RSS)
            site.add("/rust.xml", rss_document("Rust", [
                {"title": "Rust 2.0 plans", "pubDate": "Tue, 05 Mar 2024 12:00:00 GMT"},
            ]), RSS)
            site.add("/local.xml", rss_document("Local", [
                {"title": "Market day moved", "pubDate": "Tue, 05 Mar 2024 08:00:00 GMT"},
            ]), RSS)
            away.add("/world.xml", rss_document("World", [
                {"title": "Summit opens", "pubDate": "Tue, 05 Mar 2024 09:00:00 GMT"},
            ]), RSS)
            site.add("/weather.xml", rss_document("Weather", [
                {"title": "Sunny spells", "pubDate": "Wed, 06 Mar 2024 06:00:00 GMT"},
            ]), RSS)
            site.add("/comics.xml", rss_document("Comics", [
                {"title": "Strip 1", "pubDate": "Tue, 05 Mar 2024 07:00:00 GMT"},
            ]), RSS)
            listing = first.root / "subscriptions.opml"
            listing.write_text(subscriptions(site, away))
            exported = first.root / "out" / "tavrin.opml"
            exported.parent.mkdir()

            with app_window(self.id(), first) as app:
                self.import_list(app, listing)
                wait_for_opml_result(app, "Imported 6 feeds into 4 tiles")
                stored = wait_for_file(first, "the imported tiles", lambda d: len(d["tiles"]) == 4)
                self.assertEqual(tiles_of(stored), IMPORTED_TILES)
                press(app, app.find(".feed-manager .btn-close"))

                # Newest first across the folder's feeds, each naming its feed.
                self.wait_for_entries(app, "Tech", [
                    "Rust: Rust 2.0 plans", "Kernel: Kernel 7.1 released",
                    "Kernel: Sponsored: faster builds"])
                self.wait_for_entries(app, "News", ["World: Summit opens", "Local: Market day moved"])
                self.wait_for_entries(app, "Weather", [": Sunny spells"])

                # A filter set in the tile's settings hides the sponsored entry.
                press(app, in_tile(app, "Tech", ".btn-tile-settings"))
                hide = app.wait_for("#settings-exclude")
                app.type_text(hide, "Sponsored")
                press(app, app.find(".settings-buttons .btn-primary"))
                self.wait_for_entries(app, "Tech", [
                    "Rust: Rust 2.0 plans", "Kernel: Kernel 7.1 released"])
                stored = wait_for_file(first, "the filter", lambda d: "filters" in d["tiles"][0])
                self.assertEqual(stored["tiles"][0]["filters"], {"exclude": ["Sponsored"], "include": []})

                # One feed's server goes away: its entries stay, the tile says so.
                away.down = True
                press(app, in_tile(app, "News", ".btn-refresh"))
                wait_until(app, "the line about the failed feed", FIND_CELL + """
                    return cell?.querySelector('.member-failures .tile-freshness')?.textContent
                      === '1 of 2 feeds could not be updated';""", "News")
                press(app, in_tile(app, "News", ".member-failures .btn-details"))
                details = app.text(in_tile(app, "News", ".member-failures .error-details"))
                self.assertTrue(details.startswith("World: "), details)
                self.assertEqual(app.execute(ENTRIES, "News"),
                                 ["World: Summit opens", "Local: Market day moved"])

                self.open_feed_manager(app)
                press(app, opml_button(app, "Export OPML…"))
                answer_file_dialog("Export OPML", exported, saving=True)
                wait_for_opml_result(app, f"Exported 6 feeds to {exported}")
                body = ElementTree.parse(exported).getroot().find("./body")
                self.assertEqual(
                    [(o.get("title"), [c.get("title") for c in o]) for o in body],
                    [("Tech", ["Kernel", "Rust"]), ("News", ["Local", "World"]),
                     ("Weather", []), ("Comics", [])])

            away.down = False
            with app_window(self.id(), second) as app:
                self.import_list(app, exported)
                wait_for_opml_result(app, "Imported 6 feeds into 4 tiles")
                stored = wait_for_file(second, "the tiles of the export",
                                       lambda d: len(d["tiles"]) == 4)
                self.assertEqual(tiles_of(stored), IMPORTED_TILES)

                # Two plain feeds become one tile, named in a dialog over the feed dialog.
                for title in ("Comics", "Weather"):
                    press(app, app.find(f".feeds-list input[aria-label='{title}']"))
                press(app, wait_until(app, "the combine button", """
                    return [...document.querySelectorAll('.combine-bar button')]
                      .find((b) => b.getAttribute('aria-disabled') === 'false');"""))
                wait_until(app, "the name field, focused", """
                    const field = document.querySelector('.combine-form input');
                    return field !== null && field === document.activeElement;""")
                app.screenshot("combine-dialog")
                app.keys("Daily", "Enter")
                stored = wait_for_file(second, "the combined tile",
                                       lambda d: len(d["tiles"]) == 3)
                self.assertEqual(tiles_of(stored), IMPORTED_TILES[:2] + [
                    ("Daily", ["Weather", "Comics"])])
                press(app, app.find(".feed-manager .btn-close"))
                self.wait_for_entries(app, "Daily", ["Weather: Sunny spells", "Comics: Strip 1"])
                app.screenshot("combined-tiles")

    def open_feed_manager(self, app):
        press(app, app.wait_for(".header-buttons .btn-primary:nth-child(2)"))
        app.wait_for(".feed-manager")

    def import_list(self, app, path):
        self.open_feed_manager(app)
        press(app, opml_button(app, "Import OPML…"))
        answer_file_dialog("Import OPML", path)

    def wait_for_entries(self, app, title, entries):
        wait_until(app, f"{title} listing {entries}",
                   f"return (() => {{ {ENTRIES} }})()?.join('\\n') === arguments[1];",
                   title, "\n".join(entries))


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
