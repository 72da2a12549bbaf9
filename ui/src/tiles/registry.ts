// Every kind of tile the page knows, and the questions the rest of the page
// asks about a tile, answered by its kind. Adding a kind is one folder beside
// these and one line in `TILE_KINDS`.

import { createContext, useContext } from "react";
import type { AppData, Tile } from "../model/appData";
import { combinedTileKind } from "./combined/kind";
import { feedTileKind } from "./feed/kind";
import type { AnyTileKind } from "./kind";
import { marketTileKind } from "./market/kind";
import { savedTileKind } from "./saved/kind";

export interface TileKinds {
  /** Each kind, asked in order for the stored `type` values it reads. */
  kinds: readonly AnyTileKind[];
  /** Reads a tile of a `type` no kind claims (written by a newer page); it
   *  is hidden, and kept, when this kind cannot read it either. */
  fallback: AnyTileKind;
}

export const TILE_KINDS: TileKinds = {
  kinds: [feedTileKind, combinedTileKind, marketTileKind, savedTileKind],
  fallback: feedTileKind,
};

/** A stored tile with its kind and typed record. */
export interface ReadTile {
  tile: Tile;
  kind: AnyTileKind;
  record: unknown;
}

/** The kind a stored tile belongs to, by its `type`. */
export function kindOf({ kinds, fallback }: TileKinds, tile: Tile): AnyTileKind {
  return kinds.find((kind) => kind.types.includes(tile.type)) ?? fallback;
}

/** The tile read by its kind; null when the kind cannot read it. */
export function readTile(kinds: TileKinds, tile: Tile): ReadTile | null {
  const kind = kindOf(kinds, tile);
  const record = kind.read(tile);
  return record === null ? null : { tile, kind, record };
}

/** A tile that has something to show, with its view's props. */
export interface ShownTile extends ReadTile {
  shown: object;
}

/** The tiles that have something to show in the document, in tile order.
 *  The others (their feed or watch is gone, or no kind reads them) take no
 *  room on screen and stay stored. */
export function shownTiles(kinds: TileKinds, data: AppData): ShownTile[] {
  return data.tiles.flatMap((tile): ShownTile[] => {
    const read = readTile(kinds, tile);
    const shown = read ? read.kind.resolve(read.record, data) : null;
    return read && shown ? [{ ...read, shown }] : [];
  });
}

export function shownTileIds(kinds: TileKinds, data: AppData): Set<string> {
  return new Set(shownTiles(kinds, data).map(({ tile }) => tile.id));
}

/** The feeds a tile lists. */
export function tileFeedIds(kinds: TileKinds, tile: Tile): string[] {
  const read = readTile(kinds, tile);
  return read ? read.kind.feedIds(read.record) : [];
}

/** Whether the tile announces entries its feeds bring for the first time. */
export function tileNotifies(kinds: TileKinds, tile: Tile): boolean {
  const read = readTile(kinds, tile);
  return read !== null && read.kind.notifies(read.record);
}

/** The name a notification gives the tile. */
export function tileName(kinds: TileKinds, tile: Tile, data: AppData): string {
  const read = readTile(kinds, tile);
  return read ? read.kind.name(read.record, data) : "";
}

const TileKindsContext = createContext<TileKinds>(TILE_KINDS);

/** The kinds the page draws; tests hand their own to `TileKindsProvider`. */
export const TileKindsProvider = TileKindsContext.Provider;

export function useTileKinds(): TileKinds {
  return useContext(TileKindsContext);
}
