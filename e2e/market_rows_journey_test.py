"""Market rows worth a glance in the real window: a London share quoted in
pence with its name and a month of closes, a quote that went quiet days ago,
and the month that makes way in a narrow tile; readable in every theme and
in the smallest window."""

import json
import time
import unittest

import tavrin_e2e
from journey_support import ChartService, app_window, chart_document, press, settle, wait_until
from tavrin_e2e import AppProfile

THEMES = ["Emerald & Gold", "Ocean Blue & Silver", "Purple & Rose Gold", "Sunset Orange & Bronze",
          "Ruby Red & Platinum", "Midnight & Gold"]
DAY = 86400
VODAFONE = "Vodafone Group Public Limited Company"

QUOTES = {
    "VOD.L": chart_document("VOD.L", 72.9, 72.5, currency="GBp", long_name=VODAFONE,
                            earlier_closes=(70.1, 71.0, 71.86, 73.02)),
    "AAPL": chart_document("AAPL", 180.0, 185.5, long_name="Apple Inc.",
                           earlier_closes=(176.0, 178.2, 181.0)),
    # Its last bar is twelve days old: a symbol gone quiet.
    "QUIET": chart_document("QUIET", 12.0, 11.5, long_name="Quiet Holdings",
                            earlier_closes=(12.5, 12.2), bar_time=int(time.time()) - 12 * DAY),
}

# What each row shows: its name, price text and currency, the month's
# accessible name, and whether it is marked old.
ROWS = [
    ["VOD.L", VODAFONE, "72.50", "GBp", "VOD.L, last month: up 3.4 %", False],
    ["AAPL", "Apple Inc.", "185.50", "USD", "AAPL, last month: up 5.4 %", False],
    ["QUIET", "Quiet Holdings", "11.50", "USD", "QUIET, last month: down 8.0 %", True],
]


def document():
    """One watch in a wide tile (three of four columns) and the same symbols
    in a narrow one beside it."""
    symbols = list(QUOTES)
    watches = [{"id": "watch-wide", "name": "Wide", "symbols": symbols, "refreshInterval": 5},
               {"id": "watch-narrow", "name": "Narrow", "symbols": symbols, "refreshInterval": 5}]
    tiles = [{"id": "tile-wide", "type": "market", "watchId": "watch-wide",
              "layout": {"x": 0, "y": 0, "w": 3, "h": 2}, "style": {}, "displayMode": "compact"},
             {"id": "tile-narrow", "type": "market", "watchId": "watch-narrow",
              "layout": {"x": 3, "y": 0, "w": 1, "h": 2}, "style": {}, "displayMode": "compact"}]
    return {"feeds": [], "watches": watches, "tiles": tiles}


# Script prelude: `tile`, the market tile titled arguments[0].
FIND_TILE = """
    const tile = [...document.querySelectorAll('.market-quotes-tile')]
      .find((t) => t.querySelector('.tile-header h3')?.textContent === arguments[0]);"""

ROWS_SHOWN = FIND_TILE + """
    const rows = tile ? [...tile.querySelectorAll('tbody tr')] : [];
    return rows.length === 3 && rows.map((row) => [
      row.querySelector('.symbol').firstChild.textContent,
      row.querySelector('.quote-name')?.textContent,
      row.querySelector('.price').firstChild.textContent,
      row.querySelector('.currency')?.firstChild.textContent,
      row.querySelector('.sparkline')?.getAttribute('aria-label'),
      row.classList.contains('stale')]);"""

# How the tile lays a row out: whether the month shows, the width of the
# name against what it needs, and what the old row's marker says.
LAYOUT = FIND_TILE + """
    const month = tile.querySelector('thead .month');
    const name = tile.querySelector('tbody tr .quote-name');
    const age = tile.querySelector('tr.stale .quote-age');
    const pence = tile.querySelector('.currency.minor-unit');
    return {
      tileWidth: Math.round(tile.getBoundingClientRect().width),
      monthShown: getComputedStyle(month).display !== 'none',
      tableFits: tile.querySelector('table').scrollWidth
        <= tile.querySelector('.tile-content').clientWidth,
      // Cut names keep only their first line.
      nameCut: name.scrollHeight > name.clientHeight + 1,
      nameTitle: name.title,
      age: age.textContent,
      ageTitle: age.title,
      penceTitle: pence.title,
      styled: [...tile.querySelectorAll('.sparkline, .sparkline *')]
        .filter((e) => e.hasAttribute('style')).length,
    };"""

# Contrast against the tile of the quiet texts (4.5:1 at least) and of the
# month's lines (3:1 for graphics), in the theme in force.
CONTRASTS = FIND_TILE + """
    const channels = (text) => {
      const rgb = text.match(/^rgba?\\(([^)]*)\\)/);
      if (rgb) return rgb[1].split(/[\\s,\\/]+/).slice(0, 3).map((v) => Number(v) / 255);
      const srgb = text.match(/^color\\(srgb ([^)]*)\\)/);
      return srgb[1].split(/[\\s\\/]+/).slice(0, 3).map(Number);
    };
    const luminance = (text) => {
      const [r, g, b] = channels(text).map((v) =>
        v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const background = getComputedStyle(tile).backgroundColor;
    const ratio = (element) => {
      const [a, b] = [luminance(getComputedStyle(element).color), luminance(background)]
        .sort((x, y) => y - x);
      return Math.round(((a + 0.05) / (b + 0.05)) * 100) / 100;
    };
    const texts = ['.quote-name', '.currency', 'tr.stale .quote-age', 'tr.stale .price',
                   'tr.stale .change'].map((css) => ratio(tile.querySelector(css)));
    const lines = [...tile.querySelectorAll('tr:not(.stale) .sparkline')].map(ratio);
    return { texts, lines };"""


class MarketRowsJourney(unittest.TestCase):
    def test_names_currencies_months_and_old_quotes(self):
        with ChartService(QUOTES) as service, AppProfile() as profile:
            profile.write_data(json.dumps(document()))
            env = {"TAVRIN_QUOTE_SERVICE_URL": service.endpoint}
            with app_window(self.id(), profile, env) as app:
                for title in ["Wide", "Narrow"]:
                    self.assertEqual(wait_until(app, f"three rows in {title}", ROWS_SHOWN, title),
                                     ROWS)
                settle(app)

                wide = app.execute(LAYOUT, "Wide")
                narrow = app.execute(LAYOUT, "Narrow")
                # The tile's width decides, in one and the same window.
                self.assertTrue(wide["monthShown"], wide)
                self.assertFalse(narrow["monthShown"], narrow)
                self.assertTrue(wide["tableFits"], wide)
                self.assertFalse(wide["nameCut"], wide)
                self.assertTrue(narrow["nameCut"], narrow)
                for layout in [wide, narrow]:
                    self.assertEqual(layout["nameTitle"], VODAFONE)
                    self.assertRegex(layout["age"], r"^as of \w+")
                    self.assertTrue(layout["ageTitle"])
                    self.assertEqual(layout["penceTitle"], "In pence sterling (1/100 GBP)")
                    self.assertEqual(layout["styled"], 0)
                app.screenshot("market-rows-wide-and-narrow")

                for theme in THEMES:
                    self.choose_theme(app, theme)
                    contrasts = app.execute(CONTRASTS, "Wide")
                    self.assertTrue(all(ratio >= 4.5 for ratio in contrasts["texts"]),
                                    f"{theme}: {contrasts}")
                    self.assertTrue(all(ratio >= 3 for ratio in contrasts["lines"]),
                                    f"{theme}: {contrasts}")
                    app.screenshot(f"market-rows-{theme.lower().replace(' & ', '-and-')}"
                                   .replace(" ", "-"))

                app.set_window_size(800, 600)
                smallest = wait_until(app, "both tiles across the smallest window", FIND_TILE + """
                    const width = tile.getBoundingClientRect().width;
                    return window.innerWidth === 800 && width > 700 && width;""", "Wide")
                settle(app)
                wide = app.execute(LAYOUT, "Wide")
                self.assertTrue(wide["monthShown"], (smallest, wide))
                self.assertTrue(wide["tableFits"], wide)
                app.screenshot("market-rows-window-800x600")

    def choose_theme(self, app, theme):
        press(app, app.find(".header-buttons button:first-child"))
        press(app, wait_until(app, f"the {theme} card", """
            return [...document.querySelectorAll('.theme-card')]
              .find((c) => c.textContent === arguments[0]);""", theme))
        wait_until(app, f"{theme} active", """
            return document.querySelector('.theme-card.active')?.textContent === arguments[0];""",
                   theme)
        press(app, app.find(".theme-settings .btn-close"))
        wait_until(app, "the dialog closed", "return !document.querySelector('[role=dialog]');")
        settle(app)


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
