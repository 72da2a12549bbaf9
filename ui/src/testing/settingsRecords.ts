import type { Feed, Tile, TileStyle, Watch } from "../model/appData";

// Records as a settings dialog finds them, each with a key of its own that
// no page knows, which every save must keep.

export const feed: Feed = { id: "feed-1", title: "News", url: "https://news.test/rss", refreshInterval: 30, note: "mine" };

export const watch: Watch = { id: "watch-1", name: "Tech", symbols: ["AAPL", "MSFT"], refreshInterval: 5, colour: "red" };

/** The feed's tile, with one colour override of `style`. */
export function feedTile(style: TileStyle): Tile {
  return {
    id: "tile-1",
    type: "rss",
    feedId: "feed-1",
    layout: { x: 0, y: 0, w: 2, h: 2 },
    style: { ...style, shadow: "soft" },
    displayMode: "compact",
    pinned: true,
  };
}
