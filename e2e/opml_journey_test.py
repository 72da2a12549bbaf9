"""Subscriptions in and out as OPML, through the desktop's real file dialogs
(GTK's chooser, driven with real key events): import another reader's list,
see its folder as a combined tile and its other feeds as tiles, export them,
and import that export into a fresh profile to get the same feeds and tiles
back."""

import unittest
import xml.etree.ElementTree as ElementTree

import tavrin_e2e
from journey_support import (FIND_CELL, OPML_RESULT_LINE, LoopbackServer, answer_file_dialog,
                             app_window, cancel_file_dialog, opml_button, press, rss_document,
                             wait_for_file, wait_for_opml_result, wait_until)
from tavrin_e2e import AppProfile

RSS = "application/rss+xml"


def reader_export(site: LoopbackServer) -> bytes:
    """A list in the shape another reader writes: ISO-8859-1, category
    folders, text without title, htmlUrl and description, one repeat and one
    address that is not on the web."""
    return f"""<?xml version="1.0" encoding="ISO-8859-1"?>
<opml version="1.0">
  <head><title>Exported subscriptions</title></head>
  <body>
    <outline text="Nouvelles" title="Nouvelles">
      <outline text="Le Café" type="rss" xmlUrl="{site.url('/cafe.xml')}"
               htmlUrl="https://cafe.example.invalid/" description="Chaque matin"/>
      <outline text="Tech">
        <outline text="Ignored" title="Notes &amp; Fixes" type="rss"
                 xmlUrl="{site.url('/notes.xml')}"/>
      </outline>
    </outline>
    <outline text="Again" type="rss" xmlUrl="{site.url('/cafe.xml')}"/>
    <outline text="Podcast" type="rss" xmlUrl="feed://podcast.example.invalid/rss"/>
    <outline text="Weather" type="rss" xmlUrl="{site.url('/weather.xml')}"/>
  </body>
</opml>
""".encode("iso-8859-1")


def feeds_of(document):
    return [(feed["title"], feed["url"]) for feed in document["feeds"]]


def tiles_of(document):
    """Each tile as its heading and the addresses of the feeds it shows."""
    feeds = {feed["id"]: feed for feed in document["feeds"]}
    return [(tile["name"], [feeds[i]["url"] for i in tile["feedIds"]])
            if tile["type"] == "folder"
            else (feeds[tile["feedId"]]["title"], [feeds[tile["feedId"]]["url"]])
            for tile in document["tiles"]]


class OpmlJourney(unittest.TestCase):
    def test_import_export_and_import_into_a_fresh_profile(self):
        with LoopbackServer() as site, AppProfile() as first, AppProfile() as second:
            site.add("/cafe.xml", rss_document("Café", [{"title": "Croissants are back"}]), RSS)
            site.add("/notes.xml", rss_document("Notes", [{"title": "Release 2.1"}]), RSS)
            site.add("/weather.xml", rss_document("Weather", [{"title": "Sunny spells"}]), RSS)
            imported = first.root / "subscriptions.opml"
            imported.write_bytes(reader_export(site))
            exported = first.root / "out" / "my-feeds.opml"
            exported.parent.mkdir()
            expected = [("Le Café", site.url("/cafe.xml")),
                        ("Notes & Fixes", site.url("/notes.xml")),
                        ("Weather", site.url("/weather.xml"))]
            # The folder's two feeds as one tile; the repeat outside it makes
            # the café a tile of its own too.
            expected_tiles = [("Nouvelles", [site.url("/cafe.xml"), site.url("/notes.xml")]),
                              ("Le Café", [site.url("/cafe.xml")]),
                              ("Weather", [site.url("/weather.xml")])]

            with app_window(self.id(), first) as app:
                self.open_feed_manager(app)

                # Cancelling changes nothing and shows nothing.
                press(app, opml_button(app, "Import OPML…"))
                cancel_file_dialog("Import OPML")
                self.assertEqual(app.execute(OPML_RESULT_LINE), "")

                press(app, opml_button(app, "Import OPML…"))
                answer_file_dialog("Import OPML", imported)
                wait_for_opml_result(app, "Imported 3 feeds into 3 tiles; skipped 1 not a web address")
                stored = wait_for_file(first, "the imported feeds", lambda d: len(d["feeds"]) == 3)
                self.assertEqual(feeds_of(stored), expected)
                self.assertEqual(tiles_of(stored), expected_tiles)

                press(app, app.find(".feed-manager .btn-close"))
                for title, entry in [("Nouvelles", "Croissants are back"),
                                     ("Nouvelles", "Release 2.1"),
                                     ("Le Café", "Croissants are back"),
                                     ("Weather", "Sunny spells")]:
                    self.wait_for_entry(app, title, entry)

                self.open_feed_manager(app)
                press(app, opml_button(app, "Export OPML…"))
                answer_file_dialog("Export OPML", exported, saving=True)
                wait_for_opml_result(app, f"Exported 3 feeds to {exported}")
                outlines = ElementTree.parse(exported).getroot().findall("./body/outline")
                self.assertEqual([(o.get("title"), o.get("xmlUrl")) for o in outlines],
                                 [("Nouvelles", None), expected[0], expected[2]])
                self.assertEqual([(o.get("title"), o.get("xmlUrl")) for o in outlines[0]],
                                 expected[:2])

            with app_window(self.id(), second) as app:
                self.open_feed_manager(app)
                press(app, opml_button(app, "Import OPML…"))
                answer_file_dialog("Import OPML", exported)
                wait_for_opml_result(app, "Imported 3 feeds into 3 tiles")
                again = wait_for_file(second, "the feeds of the export",
                                      lambda d: len(d["feeds"]) == 3)
                self.assertEqual(feeds_of(again), expected)
                self.assertEqual(tiles_of(again), expected_tiles)
                press(app, app.find(".feed-manager .btn-close"))
                self.wait_for_entry(app, "Weather", "Sunny spells")

    def open_feed_manager(self, app):
        press(app, app.wait_for(".header-buttons .btn-primary:nth-child(2)"))
        app.wait_for(".feed-manager")

    def wait_for_entry(self, app, tile_title, entry):
        wait_until(app, f"{tile_title} listing {entry}", FIND_CELL + """
            return [...(cell?.querySelectorAll('.item-title') ?? [])]
              .some((title) => title.textContent === arguments[1]);""", tile_title, entry)


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
