"""Entries people can read, in the real window: a feed that writes HTML in
its titles and descriptions and relative addresses everywhere. "Detailed"
shows the text the HTML reads as, a relative link opens in the browser,
"Image focus" shows the pictures inside the content, and the preview, opened
from the keyboard, shows the sanitised content and hands its links to the
browser without leaving the app."""

import json
import unittest

import tavrin_e2e
from journey_support import (FIND_CELL, LoopbackServer, RecordingBrowser, app_window, in_tile,
                             png_picture, press, wait_until)
from tavrin_e2e import AppProfile

# Relative addresses throughout: the entries' links, the pictures and the
# links inside the content all mean the feed's own address.
FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:content="http://purl.org/rss/1.0/modules/content/"><channel>
<title>Harbour blog</title><link>https://example.invalid/</link><description>d</description>
<item>
  <title>Harbour &amp;amp; docks &lt;b&gt;reopen&lt;/b&gt;</title>
  <link>posts/1</link>
  <pubDate>Mon, 15 Jan 2024 10:30:00 GMT</pubDate>
  <description><![CDATA[<p>The council <b>agreed</b> on Tuesday &amp; divers found the
    channel clear.</p>]]></description>
  <content:encoded><![CDATA[<p>Full story with <a href="../more/harbour">the map</a>.</p>
    <script>document.title = 'script ran'</script>
    <p style="color: red" onclick="document.title = 'handler ran'">Styled</p>
    <img src="pics/one.png" alt="The harbour">]]></content:encoded>
</item>
<item>
  <title>Night trains return</title>
  <link>/trains</link>
  <pubDate>Sun, 14 Jan 2024 08:00:00 GMT</pubDate>
  <description><![CDATA[<img src="pixel.gif" width="1" height="1"><p>Two sleepers a
    week.</p><img src="pics/two.png">]]></description>
</item>
</channel></rss>"""

TITLES = ["Harbour & docks reopen", "Night trains return"]

ENTRY_TEXTS = FIND_CELL + """
    const items = cell ? [...cell.querySelectorAll('.item')] : [];
    return items.length === 2 && items.map((item) => [
      item.querySelector('.item-title')?.textContent,
      item.querySelector('.item-description')?.textContent ?? null]);"""

PICTURES = FIND_CELL + """
    const pictures = cell ? [...cell.querySelectorAll('.item-thumbnail')] : [];
    return pictures.length === 2 && pictures.every((p) => p.complete && p.naturalWidth === 40)
      && pictures.map((p) => p.src);"""

PREVIEW = """
    const dialog = document.querySelector('[role=dialog]');
    if (!dialog || !dialog.querySelector('.entry-preview-body img')?.complete) return null;
    return {
      title: dialog.querySelector('h2').textContent,
      source: dialog.querySelector('.entry-preview-source').textContent,
      body: dialog.querySelector('.entry-preview-body').textContent.replace(/\\s+/g, ' ').trim(),
      picture: dialog.querySelector('.entry-preview-body img').naturalWidth,
      unsafe: dialog.querySelectorAll('script, [style], [onclick], style').length,
      focused: document.activeElement?.getAttribute('aria-label'),
    };"""


def document(feed_url):
    """The same feed twice: one tile in "Detailed" mode, one in "Image focus"."""
    feeds, tiles = [], []
    for n, (title, mode, query) in enumerate([("Blog", "detailed", ""),
                                              ("Blog pictures", "image-focus", "?pictures")]):
        feeds.append({"id": f"feed-{n}", "title": title, "url": feed_url + query,
                      "refreshInterval": 30})
        tiles.append({"id": f"tile-{n}", "type": "rss", "feedId": f"feed-{n}",
                      "layout": {"x": 2 * n, "y": 0, "w": 2, "h": 3}, "style": {},
                      "displayMode": mode})
    return {"feeds": feeds, "tiles": tiles, "watches": []}


class ReadableJourney(unittest.TestCase):
    def test_text_links_pictures_and_preview(self):
        with LoopbackServer() as site, AppProfile() as profile:
            feed_url = site.add("/blog/feed.xml", FEED, "application/rss+xml")
            site.add("/blog/feed.xml?pictures", FEED, "application/rss+xml")
            for name, colours in [("one", ((14, 116, 144), (236, 254, 255))),
                                  ("two", ((190, 24, 93), (253, 242, 248)))]:
                site.add(f"/blog/pics/{name}.png", png_picture(40, 20, *colours), "image/png")
            site.add("/blog/pixel.gif", png_picture(1, 1, (0, 0, 0), (0, 0, 0)), "image/png")
            profile.write_data(json.dumps(document(feed_url)))
            browser = RecordingBrowser(profile)

            with app_window(self.id(), profile) as app:
                page_address = app.url
                texts = wait_until(app, "the entries as text", ENTRY_TEXTS, "Blog")
                self.assertEqual(texts, [
                    [TITLES[0], "The council agreed on Tuesday & divers found the channel "
                                "clear...."],
                    [TITLES[1], "Two sleepers a week...."],
                ])

                # A relative link opens, made absolute against the feed's address.
                press(app, in_tile(app, "Blog", ".item:nth-child(2) .item-title"))
                self.assertEqual(browser.wait_for(1), [site.url("/trains")])

                # Image focus: the content's pictures, the tracking pixel skipped.
                self.assertEqual(wait_until(app, "the content's pictures", PICTURES,
                                            "Blog pictures"),
                                 [site.url("/blog/pics/one.png"), site.url("/blog/pics/two.png")])
                self.assertNotIn("/blog/pixel.gif", site.requests)

                # The preview from the keyboard: P on the focused entry.
                entry = in_tile(app, "Blog", ".item:nth-child(1) .item-content")
                app.execute("arguments[0].focus();", entry)
                app.keys("p")
                shown = wait_until(app, "the preview with its picture", PREVIEW)
                self.assertEqual(shown, {
                    "title": TITLES[0],
                    "source": "Blog · " + app.execute(
                        "return new Date('2024-01-15T10:30:00Z').toLocaleDateString();"),
                    "body": "Full story with the map. Styled",
                    "picture": 40,
                    "unsafe": 0,
                    "focused": "Close",
                })
                self.assertEqual(app.execute(
                    FIND_CELL + "return cell.querySelector('.item').className;", "Blog"),
                    "item read")

                # A link inside goes to the browser; the app stays where it is.
                app.keys("Tab")
                self.assertEqual(app.execute("return document.activeElement.textContent;"),
                                 "the map")
                app.keys("Enter")
                self.assertEqual(browser.wait_for(2)[1], site.url("/more/harbour"))
                self.assertEqual(app.url, page_address)
                self.assertNotIn("ran", app.execute("return document.title;"))

                app.keys("Escape")
                wait_until(app, "the preview closed, focus back on the entry", """
                    return !document.querySelector('[role=dialog]')
                      && document.activeElement === arguments[0];""", entry)

                # With the pointer: the entry's preview button, then "Open in browser".
                press(app, in_tile(app, "Blog", ".item:nth-child(2) .btn-preview"))
                opener = wait_until(app, "the second entry's preview", """
                    const dialog = document.querySelector('[role=dialog]');
                    return dialog?.querySelector('h2').textContent === arguments[0]
                      && [...dialog.querySelectorAll('button')]
                        .find((b) => b.textContent === 'Open in browser');""", TITLES[1])
                press(app, opener)
                self.assertEqual(browser.wait_for(3)[2], site.url("/trains"))
                wait_until(app, "the preview closed",
                           "return !document.querySelector('[role=dialog]');")


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
