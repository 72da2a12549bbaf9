// A market tile: one watch's quotes table. Its record names the watch by
// `watchId`. No React.

import { newTileRecord, type Tile } from "../../model/appData";

export const MARKET_TILE_TYPE = "market";

export interface MarketTileRecord {
  tile: Tile;
  watchId: string;
}

export function readMarketTile(tile: Tile): MarketTileRecord | null {
  return { tile, watchId: typeof tile.watchId === "string" ? tile.watchId : "" };
}

/** A 3 × 2 market tile at the top-left corner, until `placeNewTiles` finds
 *  it a free place. */
export function newMarketTile(watchId: string, now: number = Date.now()): Tile {
  return newTileRecord(`tile-${now}`, MARKET_TILE_TYPE, { watchId }, { w: 3, h: 2 });
}

/** The tile list without the tiles of watch `watchId`. */
export function tilesWithoutWatch(tiles: readonly Tile[], watchId: string): Tile[] {
  return tiles.filter((tile) => tile.watchId !== watchId);
}
