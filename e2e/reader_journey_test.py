"""Reader essentials in the real window: a site address in the feed dialog
is searched for its feeds, unread entries are counted and remembered across
a restart, and a tile whose server went away says when it was last good."""

import unittest

import tavrin_e2e
from journey_support import (FIND_CELL, LoopbackServer, RecordingBrowser, app_window, in_tile,
                             press, rss_document, wait_for_file, wait_until)
from tavrin_e2e import AppProfile

POSTS = [{"title": f"Post {n}", "link": f"https://blog.example.invalid/{n}"} for n in (1, 2, 3)]
COMMENTS = [{"title": "A comment", "link": "https://blog.example.invalid/c/1"}]

SITE = """<!DOCTYPE html><html><head><title>A blog</title>
<link rel="alternate" type="application/rss+xml" title="Posts" href="/posts.xml">
<link rel='alternate' type='application/atom+xml' title='Comments' href='comments.xml'>
</head><body><h1>A blog</h1></body></html>"""

BADGE = FIND_CELL + """
    return !!cell?.querySelector('.item')
      && (cell.querySelector('.unread-badge .unread-count')?.textContent ?? '') === arguments[1];"""


class ReaderJourney(unittest.TestCase):
    def test_discover_read_restart_and_outage(self):
        with LoopbackServer() as site, AppProfile() as profile:
            page = site.add("/", SITE, "text/html")
            site.add("/posts.xml", rss_document("Posts", POSTS), "application/rss+xml")
            site.add("/comments.xml", rss_document("Comments", COMMENTS), "application/rss+xml")
            browser = RecordingBrowser(profile)

            with app_window(self.id(), profile) as app:
                press(app, app.wait_for(".header-buttons .btn-primary:nth-child(2)"))
                app.type_text(app.wait_for("#feed-url"), page)
                press(app, app.find(".add-feed-section button[type=submit]"))
                pick = wait_until(app, "the two discovered feeds to pick from", """
                    const buttons = [...document.querySelectorAll('.discovered-feeds li button')];
                    return buttons.length === 2 ? buttons[0] : null;""")
                self.assertIn("Posts", app.text(pick))
                press(app, pick)
                stored = wait_for_file(profile, "the picked feed", lambda d: len(d["feeds"]) == 1)
                self.assertEqual((stored["feeds"][0]["title"], stored["feeds"][0]["url"]),
                                 ("Posts", site.url("/posts.xml")))
                press(app, app.find(".feed-manager .btn-close"))

                self.wait_for_badge(app, "3")
                wait_until(app, "the freshness line", FIND_CELL + """
                    return cell?.querySelector('.tile-freshness')?.textContent
                      === 'Updated moments ago';""", "Posts")
                press(app, in_tile(app, "Posts", ".item:nth-child(1)"))
                self.assertEqual(browser.wait_for(1), [POSTS[0]["link"]])
                self.wait_for_badge(app, "2")

            # The read mark survives a restart; the feed's entries come back with new ids.
            with app_window(self.id(), profile) as app:
                self.wait_for_badge(app, "2")
                self.assertEqual(app.execute(FIND_CELL + """
                    return [...cell.querySelectorAll('.item')].map((i) => i.className);""",
                                             "Posts"),
                                 ["item read", "item unread", "item unread"])
                press(app, in_tile(app, "Posts", ".btn-mark-read"))
                self.wait_for_badge(app, "")

                site.down = True
                press(app, in_tile(app, "Posts", ".btn-refresh"))
                # The entries stay, with the failure and the last good time under them.
                wait_until(app, "the failure line with the last good time", FIND_CELL + """
                    const failure = cell?.querySelector('.tile-failure');
                    return cell.querySelectorAll('.item').length === 3
                      && failure?.querySelector('.error-message')?.textContent
                        === 'Failed to fetch feed'
                      && /^Last updated .* ago$/.test(
                        cell.querySelector('.tile-freshness')?.textContent);""",
                           "Posts")
                press(app, in_tile(app, "Posts", ".btn-details"))
                details = wait_until(app, "the host's text behind the toggle", FIND_CELL + """
                    return cell?.querySelector('.error-details')?.textContent;""", "Posts")
                self.assertTrue(details.startswith("Failed to fetch feed: "), details)

    def wait_for_badge(self, app, count):
        wait_until(app, f"an unread count of {count!r}", BADGE, "Posts", count)


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
