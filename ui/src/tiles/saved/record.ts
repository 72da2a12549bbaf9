// The saved entries tile: the entries the user saved for later, of every
// feed, newest saved first. Its record keeps a name and the look every tile
// of entries keeps; one is enough for a page. No React.

import { newTileRecord, type Tile } from "../../model/appData";
import { readEntryLook, type EntryLook } from "../entryList/entryLook";

export const SAVED_TILE_TYPE = "saved";

/** The name a new saved entries tile gets. */
export const SAVED_TILE_NAME = "Saved for later";

export interface SavedTileRecord {
  tile: Tile;
  /** The header's name; the default one when the record has none. */
  name: string;
  look: EntryLook;
}

export function readSavedTile(tile: Tile): SavedTileRecord | null {
  if (tile.type !== SAVED_TILE_TYPE) return null;
  const name = typeof tile.name === "string" && tile.name.trim() ? tile.name.trim() : SAVED_TILE_NAME;
  return { tile, name, look: readEntryLook(tile) };
}

export function hasSavedTile(tiles: readonly Tile[]): boolean {
  return tiles.some((tile) => tile.type === SAVED_TILE_TYPE);
}

/** A new 2 × 3 saved entries tile at the top-left corner, until
 *  `placeNewTiles` finds it a free place. */
export function newSavedTile(id: string): Tile {
  return newTileRecord(id, SAVED_TILE_TYPE, { name: SAVED_TILE_NAME }, { w: 2, h: 3 });
}
