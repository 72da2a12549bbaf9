import { createContext } from "react";

/** What the grid gives the tile drawn in one of its cells: the tile's
 *  settings, and the account it belongs to. A tile shown anywhere else has
 *  no settings button and no owner mark. */
export interface TileCell {
  openSettings: (() => void) | null;
  /** The account's name; null for a tile of this computer. */
  owner: string | null;
}

export const TileCellContext = createContext<TileCell>({ openSettings: null, owner: null });
