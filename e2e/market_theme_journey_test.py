"""Market watch and themes in the real window: a preset watch quoted by a
loopback stand-in for the chart service, and a theme that survives a
restart."""

import unittest

import tavrin_e2e
from journey_support import ChartService, app_window, in_tile, press, wait_for_file, wait_until
from tavrin_e2e import AppProfile

# symbol: (open, close) of the one daily bar the stand-in answers, and the
# row the tile shows for it: cells after the symbol (the price with the
# currency the stand-in names), and the direction class.
QUOTES = {
    "AAPL": ((180.0, 185.5), ["185.50 USD", "180.00", "▲ 5.50", "▲ 3.06%"], "positive"),
    "MSFT": ((400.0, 390.25), ["390.25 USD", "400.00", "▼ 9.75", "▼ 2.44%"], "negative"),
    "GOOGL": ((140.0, 140.0), ["140.00 USD", "140.00", "▲ 0.00", "▲ 0.00%"], "positive"),
    "AMZN": ((150.5, 151.0), ["151.00 USD", "150.50", "▲ 0.50", "▲ 0.33%"], "positive"),
    "META": ((500.0, 480.0), ["480.00 USD", "500.00", "▼ 20.00", "▼ 4.00%"], "negative"),
}

MIDNIGHT_AND_GOLD = {
    "--primary-color": "#1e293b",
    "--primary-light": "#475569",
    "--primary-dark": "#0f172a",
    "--bg-color": "#f8fafc",
    "--text-color": "#f5f5f0",
    "--border-color": "#fbbf24",
    "--border-light": "#fcd34d",
    "--border-dark": "#f59e0b",
    "--gradient-primary": "linear-gradient(135deg, #475569 0%, #1e293b 100%)",
    "--gradient-subtle": "linear-gradient(135deg, #f8fafc 0%, #e2e8f0 100%)",
    "--tile-color": "#2d3748",
    "--tile-header-color": "linear-gradient(135deg, #1e293b 0%, #334155 100%)",
    "--item-color": "#1e293b",
    "--item-hover-color": "#334155",
}

ROOT_PROPERTIES = """
    const style = document.documentElement.style;
    return Object.fromEntries([...style].filter((name) => name.startsWith('--'))
      .map((name) => [name, style.getPropertyValue(name).trim()]));"""

ACTIVE_CARDS = """
    return [...document.querySelectorAll('.theme-card.active .theme-name')]
      .map((name) => name.textContent);"""


class MarketAndThemeJourney(unittest.TestCase):
    def test_preset_watch_quotes_and_a_theme_kept_across_a_restart(self):
        bars = {symbol: quote[0] for symbol, quote in QUOTES.items()}
        with ChartService(bars) as service, AppProfile() as profile:
            env = {"TAVRIN_QUOTE_SERVICE_URL": service.endpoint}
            with app_window(self.id(), profile, env) as app:
                press(app, wait_until(app, "the Market Watch button", """
                    return [...document.querySelectorAll('.header-buttons button')]
                      .find((b) => b.textContent === '📈 Market Watch');"""))
                press(app, wait_until(app, "the Tech Giants preset", """
                    return [...document.querySelectorAll('.quick-add-buttons button')]
                      .find((b) => b.textContent === 'Tech Giants');"""))
                stored = wait_for_file(profile, "the Tech Giants watch",
                                       lambda document: len(document["watches"]) == 1)
                self.assertEqual(stored["watches"][0]["symbols"], list(QUOTES))
                press(app, app.find(".feed-manager .btn-close"))
                self.wait_for_quotes(app)

                press(app, app.find(".header-buttons button:first-child"))
                active = wait_until(app, "the theme cards", ACTIVE_CARDS)
                self.assertEqual(active, ["Emerald & Gold"])
                press(app, wait_until(app, "the Midnight & Gold card", """
                    return [...document.querySelectorAll('.theme-card')]
                      .find((c) => c.textContent === 'Midnight & Gold');"""))
                self.assertEqual(wait_until(app, "Midnight & Gold marked active", f"""
                    const active = (() => {{ {ACTIVE_CARDS} }})();
                    return active[0] === 'Midnight & Gold' && active;"""), ["Midnight & Gold"])
                self.assertEqual(app.execute(ROOT_PROPERTIES), MIDNIGHT_AND_GOLD)
                press(app, app.find(".theme-settings .btn-close"))
                tile = in_tile(app, "Tech Giants", ".market-quotes-tile")
                wait_until(app, "the tile in the theme's tile colour", """
                    const colour = getComputedStyle(arguments[0]).backgroundColor;
                    return colour === 'rgb(45, 55, 72)';""", tile)

            with app_window(self.id(), profile, env) as app:
                self.wait_for_quotes(app)
                # The stored theme is applied when the theme dialog opens, not before.
                self.assertEqual(app.execute(ROOT_PROPERTIES), {})
                press(app, app.find(".header-buttons button:first-child"))
                active = wait_until(app, "the theme cards", ACTIVE_CARDS)
                self.assertEqual(active, ["Midnight & Gold"])
                self.assertEqual(app.execute(ROOT_PROPERTIES), MIDNIGHT_AND_GOLD)

    def wait_for_quotes(self, app):
        expected = [[symbol, *cells, direction, direction]
                    for symbol, (_, cells, direction) in QUOTES.items()]
        rows = wait_until(app, "five quote rows in the Tech Giants tile", """
            const rows = [...document.querySelectorAll('.market-quotes-tile tbody tr')];
            return rows.length === 5 && rows.map((row) => [
              ...[...row.cells].map((cell) => cell.textContent),
              ...['.change', '.change-percent'].map((css) =>
                row.querySelector(css).classList.contains('positive') ? 'positive'
                  : row.querySelector(css).classList.contains('negative') ? 'negative' : '')]);""")
        self.assertEqual(rows, expected)


if __name__ == "__main__":
    tavrin_e2e.main_or_skip(unittest.main)
