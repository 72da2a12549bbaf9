// What every kind of tile implements. The grid, placement, the settings
// dialog, notifications and OPML ask a kind through this interface and never
// look at a tile's `type` themselves; a new kind is one folder beside the
// others and one line in `registry.ts`.

import type { QueryKey } from "@tanstack/react-query";
import type { ComponentType } from "react";
import type { AppData, Tile } from "../model/appData";
import type { SettingsChanges } from "../model/tileSettings";

/** What a settings form reports. The dialog closes after either. */
export interface SettingsFormProps<S> {
  /** The records the form edits, as they are now. */
  target: S;
  /** The records the user changed; empty when nothing changed. */
  onSave: (changes: SettingsChanges) => void;
  /** Replaces a tile by one plain tile per feed it shows. */
  onSplit: (tileId: string) => void;
  onCancel: () => void;
}

/**
 * One kind of tile. `R` is the stored record read into the kind's typed form
 * (it keeps the stored `tile`, so unknown keys pass through a save), `P` the
 * view's props once the record is matched with the document (its feeds, its
 * watch), `S` what its settings form edits.
 */
export interface TileKind<R, P extends object, S> {
  /** The stored `type` values read as this kind; new tiles get the first. */
  readonly types: readonly string[];
  /** The typed record; null when the stored one lacks what the kind needs. */
  read(tile: Tile): R | null;
  /** What the view shows; null when the document gives it nothing to show
   *  (its feed or watch is gone): such a tile is hidden, takes no room and
   *  stays stored. */
  resolve(record: R, data: AppData): P | null;
  /** The store entries the view shows: the grid orders first fetches by
   *  them and drops them when a broken tile is tried again. */
  sourceKeys(shown: P): QueryKey[];
  /** The feeds whose entries the tile lists (none for a market tile). */
  feedIds(record: R): string[];
  /** Whether entries its feeds bring for the first time are announced. */
  notifies(record: R): boolean;
  /** The tile's name in a notification. */
  name(record: R, data: AppData): string;
  /** The account the tile belongs to, shown as a mark on its header; null
   *  for a tile of this computer. */
  owner(record: R, data: AppData): string | null;
  /** Drawn with what `resolve` gave. */
  View: ComponentType<P>;
  /** What the settings dialog edits for this tile; null once it is gone. */
  settings(record: R, data: AppData): S | null;
  Settings: ComponentType<SettingsFormProps<S>>;
}

/** A kind with its types erased, as the registry holds it: each kind only
 *  ever receives the records and views it made itself. */
export type AnyTileKind = TileKind<unknown, object, unknown>;

export function defineTileKind<R, P extends object, S>(kind: TileKind<R, P, S>): AnyTileKind {
  return kind as unknown as AnyTileKind;
}
