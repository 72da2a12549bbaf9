import { describe, expect, it } from "vitest";
import type { AppData, Tile } from "../model/appData";
import { colourInputValue, intervalLabel, refreshChoices, withSettingsSaved } from "../model/tileSettings";
import { newCombinedTile } from "./combined/record";
import { combinedTileKind } from "./combined/kind";
import { applyFeedSettings, feedSettingsForm, type FeedSettingsForm } from "./feed/settingsRules";
import { feedTileKind } from "./feed/kind";
import { marketTileKind } from "./market/kind";
import { applyWatchSettings, watchSettingsForm, type WatchSettingsForm } from "./market/settingsRules";
import { TILE_KINDS } from "./registry";
import { settingsTarget } from "./settingsTarget";
import { feed, feedTile, watch } from "../testing/settingsRecords";

const feedForm = (target: unknown) => ({ Form: feedTileKind.Settings, target });
const watchForm = (target: unknown) => ({ Form: marketTileKind.Settings, target });
const combinedForm = (target: unknown) => ({ Form: combinedTileKind.Settings, target });

const tile = feedTile({ borderColor: "#112233" });
const marketTile: Tile = { id: "tile-2", type: "market", watchId: "watch-1", layout: { x: 2, y: 0, w: 3, h: 2 } };

describe("settingsTarget", () => {
  const second: Tile = { ...tile, id: "tile-3" };
  const data: AppData = { feeds: [feed, { ...feed, id: "feed-2" }], watches: [watch], tiles: [tile, marketTile] };

  it.each<[string, AppData, Parameters<typeof settingsTarget>[2], unknown]>([
    ["a feed tile's header: its feed and that tile", data, { tileId: "tile-1" }, feedForm({ feed, tile })],
    ["a market tile's header: its watch", data, { tileId: "tile-2" }, watchForm({ watch })],
    ["a feed with one tile: the feed and its tile", data, { feedId: "feed-1" }, feedForm({ feed, tile })],
    ["a feed with two tiles: the feed alone", { ...data, tiles: [tile, second] }, { feedId: "feed-1" }, feedForm({ feed, tile: null })],
    ["a feed without tiles: the feed alone", data, { feedId: "feed-2" }, feedForm({ feed: data.feeds[1], tile: null })],
    ["a watch from its list", data, { watchId: "watch-1" }, watchForm({ watch })],
    ["a tile that is gone", data, { tileId: "tile-9" }, null],
    ["a tile whose feed is gone", { ...data, feeds: [] }, { tileId: "tile-1" }, null],
    ["a watch that is gone", { ...data, watches: [] }, { watchId: "watch-1" }, null],
    [
      "a combined tile's header: the tile, with every feed to choose from",
      { ...data, tiles: [newCombinedTile("tile-5", "Both", ["feed-1", "feed-2"])] },
      { tileId: "tile-5" },
      combinedForm({ tile: newCombinedTile("tile-5", "Both", ["feed-1", "feed-2"]), feeds: data.feeds }),
    ],
  ])("%s", (_, documentNow, request, expected) => {
    expect(settingsTarget(TILE_KINDS, documentNow, request)).toEqual(expected);
  });
});

describe("applyFeedSettings", () => {
  const form = (change: Partial<FeedSettingsForm>): FeedSettingsForm => ({ ...feedSettingsForm(feed, tile), ...change });

  it.each<[string, Partial<FeedSettingsForm>, unknown]>([
    ["nothing changed: nothing written", {}, {}],
    ["a new title, trimmed", { title: "  Local News " }, { feed: { ...feed, title: "Local News" } }],
    ["an emptied title: the address as typed", { title: "  " }, { feed: { ...feed, title: "https://news.test/rss" } }],
    ["a new address, trimmed", { url: " https://fixed.test/rss " }, { feed: { ...feed, url: "https://fixed.test/rss" } }],
    ["an interval", { interval: 15 }, { feed: { ...feed, refreshInterval: 15 } }],
    ["a display mode", { mode: "image-focus" }, { tile: { ...tile, displayMode: "image-focus" } }],
    [
      "one colour: only that one written, the others keep following the theme",
      { colours: { reset: false, changed: { backgroundColor: "#fafafa" } } },
      { tile: { ...tile, style: { borderColor: "#112233", shadow: "soft", backgroundColor: "#fafafa" } } },
    ],
    [
      "reset colours: the overrides gone, other style keys kept",
      { colours: { reset: true, changed: {} } },
      { tile: { ...tile, style: { shadow: "soft" } } },
    ],
    [
      "reset, then a new text colour",
      { colours: { reset: true, changed: { textColor: "#000000" } } },
      { tile: { ...tile, style: { shadow: "soft", textColor: "#000000" } } },
    ],
    [
      "a colour set to what it was: nothing written",
      { colours: { reset: false, changed: { borderColor: "#112233" } } },
      {},
    ],
    [
      "filters, tidied",
      { filters: { exclude: " Sponsored,, giveaway ", include: "" } },
      { tile: { ...tile, filters: { exclude: ["Sponsored", "giveaway"], include: [] } } },
    ],
    ["blank filter fields on a tile without filters: nothing written", { filters: { exclude: " , ", include: "" } }, {}],
  ])("%s", (_, change, expected) => {
    expect(applyFeedSettings(feed, tile, form(change))).toEqual({ changes: expected });
  });

  it.each([
    ["  ", "Please enter a feed URL"],
    ["not an address", "Invalid URL format"],
    ["/relative/feed.xml", "Invalid URL format"],
  ])("refuses the address %j with %s", (url, error) => {
    expect(applyFeedSettings(feed, tile, form({ url, title: "Changed" }))).toEqual({ errors: { url: error } });
  });

  it("checks an address only when it was edited, and leaves the tile alone without one", () => {
    const old = { ...feed, url: "not an address" };
    const edited = { ...feedSettingsForm(old, null), interval: 60, mode: "detailed" };
    expect(applyFeedSettings(old, null, edited)).toEqual({ changes: { feed: { ...old, refreshInterval: 60 } } });
  });

  it("lets a title that was the address follow a new one", () => {
    const named = { ...feed, title: " https://typo.test/rss", url: "https://typo.test/rss" };
    const result = applyFeedSettings(named, null, { ...feedSettingsForm(named, null), url: "https://fixed.test/rss " });
    expect(result).toEqual({ changes: { feed: { ...named, title: "https://fixed.test/rss ", url: "https://fixed.test/rss" } } });
  });

  it("starts from the tile's interval default and writes none while it is kept", () => {
    const bare = { id: "feed-9", title: "Bare", url: "https://bare.test/" };
    expect(feedSettingsForm(bare, null).interval).toBe(30);
    expect(applyFeedSettings(bare, null, feedSettingsForm(bare, null))).toEqual({ changes: {} });
  });
});

it("clears a feed tile's filters by leaving out the key", () => {
  const filtered = { ...tile, filters: { exclude: ["ads"], include: ["rust"] } };
  const form = { ...feedSettingsForm(feed, filtered), filters: { exclude: "", include: " " } };
  expect(feedSettingsForm(feed, filtered).filters).toEqual({ exclude: "ads", include: "rust" });
  expect(applyFeedSettings(feed, filtered, form)).toEqual({ changes: { tile } });
});

describe("applyWatchSettings", () => {
  const form = (change: Partial<WatchSettingsForm>): WatchSettingsForm => ({ ...watchSettingsForm(watch), ...change });

  it.each<[string, Partial<WatchSettingsForm>, unknown]>([
    ["nothing changed", {}, { changes: {} }],
    ["the same symbols written differently", { symbols: "aapl,msft" }, { changes: {} }],
    ["a name, trimmed", { name: " Giants " }, { changes: { watch: { ...watch, name: "Giants" } } }],
    ["symbols, parsed as the manager parses them", { symbols: " aapl , ^dji,, " }, { changes: { watch: { ...watch, symbols: ["AAPL", "^DJI"] } } }],
    ["an interval", { interval: 60 }, { changes: { watch: { ...watch, refreshInterval: 60 } } }],
    ["a blank name", { name: "  " }, { errors: { name: "Please enter a watch name" } }],
    ["symbols of only commas", { symbols: " , ," }, { errors: { symbols: "Please enter at least one symbol" } }],
  ])("%s", (_, change, expected) => {
    expect(applyWatchSettings(watch, form(change))).toEqual(expected);
  });
});

describe("withSettingsSaved", () => {
  it("puts the saved records in place and keeps the document when nothing changed", () => {
    const data: AppData = { feeds: [feed], watches: [watch], tiles: [tile, marketTile] };
    expect(withSettingsSaved(data, {})).toBe(data);
    const renamed = { ...watch, name: "Giants" };
    const saved = withSettingsSaved(data, { watch: renamed, tile: { ...tile, displayMode: "detailed" } });
    expect(saved.watches).toEqual([renamed]);
    expect(saved.tiles.map((t) => t.displayMode)).toEqual(["detailed", undefined]);
    expect(saved.feeds).toBe(data.feeds);
  });
});

describe("field values", () => {
  it.each([
    ["#A1B2C3", "#a1b2c3"],
    ["#fff", "#ffffff"],
    [" rgb(16, 185, 129) ", "#10b981"],
    ["rgba(0,0,0,1)", "#000000"],
    ["rgba(0,0,0,0.5)", null],
    ["rgb(300, 0, 0)", null],
    ["red", null],
    ["linear-gradient(135deg, #fff 0%, #000 100%)", null],
    [7, null],
  ])("the colour %j shows in a colour input as %j", (css, value) => {
    expect(colourInputValue(css)).toBe(value);
  });

  it("offers the usual intervals and the one the record holds", () => {
    expect(refreshChoices(30).map(intervalLabel)).toEqual([
      "5 minutes", "15 minutes", "30 minutes", "1 hour", "2 hours", "6 hours", "12 hours", "24 hours",
    ]);
    expect(refreshChoices(1).slice(0, 2).map(intervalLabel)).toEqual(["1 minute", "5 minutes"]);
    expect(refreshChoices(90)).toContain(90);
  });
});
