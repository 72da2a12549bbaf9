import { describe, expect, it } from "vitest";
import type { Feed, Tile } from "../../model/appData";
import {
  applyCombinedSettings,
  combinedSettingsForm,
  feedsToAdd,
  type CombinedSettingsForm,
} from "./settingsRules";
import { newCombinedTile } from "./record";

const feeds: Feed[] = [1, 2, 3].map((n) => ({ id: `feed-${n}`, title: `F${n}`, url: `https://${n}.test/` }));
const tile: Tile = { ...newCombinedTile("tile-1", "Mixed", ["feed-2", "gone", "feed-1"]), pinned: true };

describe("applyCombinedSettings", () => {
  const form = (change: Partial<CombinedSettingsForm>) => ({ ...combinedSettingsForm(tile, feeds), ...change });

  it("starts from the tile, leaving out members whose feed is gone", () => {
    expect(combinedSettingsForm(tile, feeds)).toMatchObject({
      name: "Mixed",
      interval: 30,
      feedIds: ["feed-2", "feed-1"],
      mode: "compact",
      filters: { exclude: "", include: "" },
    });
  });

  it.each<[string, Partial<CombinedSettingsForm>, unknown]>([
    ["nothing changed: nothing written", {}, {}],
    ["a name, trimmed", { name: "  Morning  " }, { tile: { ...tile, name: "Morning" } }],
    ["an interval", { interval: 60 }, { tile: { ...tile, refreshInterval: 60 } }],
    ["members added and removed", { feedIds: ["feed-1", "feed-3"] }, { tile: { ...tile, feedIds: ["feed-1", "feed-3"] } }],
    ["a display mode", { mode: "detailed" }, { tile: { ...tile, displayMode: "detailed" } }],
    ["notifications turned on", { notify: true }, { tile: { ...tile, notify: true } }],
    ["full articles turned on", { fullArticle: true }, { tile: { ...tile, fullArticle: true } }],
    [
      "filters",
      { filters: { exclude: "ads", include: "rust, go" } },
      { tile: { ...tile, filters: { exclude: ["ads"], include: ["rust", "go"] } } },
    ],
  ])("%s", (_, change, expected) => {
    expect(applyCombinedSettings(tile, feeds, form(change))).toEqual({ changes: expected });
  });

  it("refuses a blank name and an empty member list", () => {
    expect(applyCombinedSettings(tile, feeds, form({ name: "  ", feedIds: [] }))).toEqual({
      errors: { name: "Please enter a name", feedIds: "Keep at least one feed in this tile" },
    });
  });
});

it("offers the feeds not in the tile yet, in feed order", () => {
  expect(feedsToAdd(feeds, ["feed-3", "feed-1"]).map((feed) => feed.id)).toEqual(["feed-2"]);
});
