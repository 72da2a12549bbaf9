"""The app with the keyboard alone (WebDriver key actions, no pointer): a
feed added through the dialog, Escape and focus back on the opener, an
entry opened with Enter, a tile moved with the arrow keys and stored, a
theme picked. Then, with the pointer, that a dialog survives a text
selection released on its overlay."""

import unittest

import tavrin_e2e
from journey_support import (LoopbackServer, RecordingBrowser, app_window, rss_document,
                             wait_for_file, wait_until)
from tavrin_e2e import AppProfile

STORIES = [
    {"title": "Harbour reopens after the storm", "link": "https://news.example.invalid/harbour",
     "pubDate": "Mon, 15 Jan 2024 10:30:00 GMT"},
    {"title": "Night trains return", "link": "https://news.example.invalid/trains",
     "pubDate": "Sun, 14 Jan 2024 08:00:00 GMT"},
]

FOCUSED_TEXT = """
    const element = document.activeElement;
    return element === document.body ? '' : (element.getAttribute('aria-label')
      || element.id || element.textContent).trim();"""


class KeyboardJourney(unittest.TestCase):
    def focus_on(self, app, label, key="Tab", most=12):
        """Presses `key` until the focused element's label starts with `label`."""
        for _ in range(most):
            if app.execute(FOCUSED_TEXT).startswith(label):
                return
            app.keys(key)
        self.fail(f"{label!r} not reached with {key}; focus is on {app.execute(FOCUSED_TEXT)!r}")

    def test_add_a_feed_open_an_entry_move_its_tile_and_pick_a_theme(self):
        with LoopbackServer() as site, AppProfile() as profile:
            url = site.add("/news.xml", rss_document("Local News", STORIES), "application/rss+xml")
            browser = RecordingBrowser(profile)
            with app_window(self.id(), profile) as app:
                wait_until(app, "the empty state", "return document.querySelector('.empty-state');")
                wait_for_file(profile, "the first-run rewrite", lambda document: True)

                self.focus_on(app, "Manage Feeds")
                app.keys("Enter")
                wait_until(app, "the feed dialog with the title field focused", """
                    return document.querySelector('[role=dialog]')
                      && document.activeElement?.id === 'feed-title';""")
                # Tab goes round the dialog's controls and never reaches the
                # page behind it (a second dialog could open from there).
                for stroke in ["Tab"] * 9 + ["Shift+Tab"] * 3:
                    app.keys(stroke)
                    self.assertTrue(app.execute(
                        "return !!document.activeElement?.closest('[role=dialog]');"), stroke)
                self.focus_on(app, "feed-title")
                app.keys("Local News", "Tab", url, "Enter")
                wait_until(app, "the feed in the list", """
                    return document.querySelector('.feeds-list h4')?.textContent === 'Local News';""")

                app.keys("Escape")
                wait_until(app, "the dialog closed, focus back on its button", """
                    return !document.querySelector('[role=dialog]')
                      && document.activeElement?.textContent === 'Manage Feeds';""")

                wait_until(app, "the entries", "return document.querySelectorAll('.item').length === 2;")
                self.focus_on(app, "Harbour reopens after the storm")
                app.keys("Enter")
                self.assertEqual(browser.wait_for(1), ["https://news.example.invalid/harbour"])

                self.focus_on(app, "Local News", key="Shift+Tab")
                app.keys("ArrowRight")
                stored = wait_for_file(profile, "the tile one column to the right",
                                       lambda d: d["tiles"][0]["layout"]["x"] == 1)
                self.assertEqual(stored["tiles"][0]["layout"], {"x": 1, "y": 0, "w": 2, "h": 2})
                app.keys("Shift+ArrowDown")
                wait_for_file(profile, "the tile one row taller",
                              lambda d: d["tiles"][0]["layout"] == {"x": 1, "y": 0, "w": 2, "h": 3})

                self.focus_on(app, "🎨 Theme", key="Shift+Tab")
                app.keys("Enter")
                wait_until(app, "the theme dialog with its close button focused", """
                    return document.activeElement?.getAttribute('aria-label') === 'Close'
                      && document.activeElement.closest('[role=dialog]');""")
                self.focus_on(app, "Ocean Blue & Silver")
                app.keys("Space")
                wait_until(app, "the blue theme chosen and in force", """
                    const card = document.activeElement;
                    return card.getAttribute('aria-pressed') === 'true'
                      && getComputedStyle(document.documentElement)
                           .getPropertyValue('--primary-color').trim() === '#0ea5e9';""")
                app.keys("Escape")
                wait_until(app, "focus back on the theme button", """
                    return document.activeElement?.textContent === '🎨 Theme';""")

    def test_a_selection_released_on_the_overlay_keeps_the_dialog(self):
        with AppProfile() as profile, app_window(self.id(), profile) as app:
            wait_until(app, "the empty state", "return document.querySelector('.empty-state');")
            app.click(app.find(".header-buttons button:nth-child(2)"))
            field = wait_until(app, "the URL field", "return document.getElementById('feed-url');")
            app.type_text(field, "https://example.invalid/a-long-address.xml")
            box = app.rect(field)
            overlay_point = (5, box["y"] + box["height"] / 2)
            # Select the text by dragging from inside the field out past the box.
            app.drag((box["x"] + box["width"] - 10, box["y"] + box["height"] / 2), overlay_point)
            self.assertTrue(app.execute("return !!document.querySelector('[role=dialog]');"))
            self.assertEqual(app.execute("return document.getElementById('feed-url').value;"),
                             "https://example.invalid/a-long-address.xml")
            # A click that both starts and ends on the overlay closes.
            app.drag(overlay_point, overlay_point, steps=1)
            wait_until(app, "the dialog closed", "return !document.querySelector('[role=dialog]');")


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
