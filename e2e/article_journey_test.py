"""Full articles from pages that cannot give one, in the real window: a
page 100,000 elements deep, a PDF, a page over the 8 MiB limit, and a real
article beside them. Each bad page ends in a clear line in the preview, the
window answering all along; the good one shows its article, kept for the
next time."""

import json
import unittest

import tavrin_e2e
from journey_support import FIND_CELL, LoopbackServer, app_window, in_tile, rss_document, wait_until
from tavrin_e2e import AppProfile

PARAGRAPH = ("<p>The ferry to the island runs twice a day again, and the harbour master says the "
             "new pier will take the larger boats by the end of the summer season.</p>")
ARTICLE = ("<html><head><title>Ferry returns</title></head><body><nav>Home · News</nav>"
           f"<article><h1>Ferry returns</h1>{PARAGRAPH * 12}</article></body></html>")
DEEP = "<html><body>" + "<div>" * 100_000 + "x" + "</div>" * 100_000 + "</body></html>"
HUGE = "<html><body>" + "<p>filler</p>" * (9 * 1024 * 1024 // 13) + "</body></html>"

CASES = [
    ("Deep page", "/deep", DEEP, "text/html", "This page could not be reduced to an article"),
    ("Report", "/report", b"%PDF-1.4 not a page", "application/pdf",
     "Failed to read article content: not a web page (application/pdf)"),
    ("Huge page", "/huge", HUGE, "text/html", "larger than the limit of 8 MiB"),
]

# The preview's status line, or the article's title once it is shown.
OUTCOME = """
    const dialog = document.querySelector('[role=dialog]');
    const title = dialog?.querySelector('.entry-preview-article-title')?.textContent;
    const line = dialog?.querySelector('.entry-preview-status')?.textContent ?? '';
    return title ? { title } : line.includes(arguments[0]) ? { line } : null;"""

# The longest gap between animation frames since the watch began (ms).
WATCH_FRAMES = """
    window.__gap = 0;
    let last = performance.now();
    const tick = (now) => { window.__gap = Math.max(window.__gap, now - last); last = now;
                            requestAnimationFrame(tick); };
    requestAnimationFrame(tick);"""


class ArticleJourney(unittest.TestCase):
    def open_full_article(self, app, n, expected):
        """Previews the n-th entry from the keyboard, asks for its full
        article with F, and waits for `expected` in the outcome."""
        entry = in_tile(app, "Pages", f".item:nth-child({n}) .item-content")
        app.execute("arguments[0].focus();", entry)
        app.keys("p")
        wait_until(app, "the preview", "return document.querySelector('[role=dialog]');")
        app.execute(WATCH_FRAMES)
        app.keys("f")
        outcome = wait_until(app, f"the outcome {expected!r}", OUTCOME, expected, timeout=60)
        # Figures, not assertions: how long the window went without a frame.
        print(f"{expected}: longest frame gap {app.execute('return window.__gap;'):.0f} ms")
        app.keys("Escape")
        wait_until(app, "the preview closed", "return !document.querySelector('[role=dialog]');")
        return outcome

    def test_bad_pages_end_in_a_clear_line_and_an_article_is_kept(self):
        with LoopbackServer() as site, AppProfile() as profile:
            items = [{"title": title, "link": site.add(path, body, kind)}
                     for title, path, body, kind, _ in CASES]
            items.append({"title": "Ferry returns", "link": site.add("/ferry", ARTICLE, "text/html")})
            feed = site.add("/feed.xml", rss_document("Pages", items), "application/rss+xml")
            profile.write_data(json.dumps({
                "feeds": [{"id": "pages", "title": "Pages", "url": feed, "refreshInterval": 30}],
                "tiles": [{"id": "t", "type": "rss", "feedId": "pages", "style": {},
                           "layout": {"x": 0, "y": 0, "w": 3, "h": 3}, "displayMode": "compact"}],
                "watches": []}))

            with app_window(self.id(), profile) as app:
                wait_until(app, "the entries", FIND_CELL + """
                    return cell?.querySelectorAll('.item').length === 4;""", "Pages")
                for n, (_, _, _, _, line) in enumerate(CASES, start=1):
                    self.assertIn(line, self.open_full_article(app, n, line)["line"])

                self.assertEqual(self.open_full_article(app, 4, "Ferry returns"),
                                 {"title": "Ferry returns"})
                fetched = site.requests.count("/ferry")
                self.assertEqual(self.open_full_article(app, 4, "Ferry returns"),
                                 {"title": "Ferry returns"})
                self.assertEqual(site.requests.count("/ferry"), fetched, "the kept article is fetched again")


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
