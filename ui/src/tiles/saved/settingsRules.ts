// The settings of the saved entries tile: its name and the look every tile
// of entries has. Only what the user changed is written. No React.

import type { Tile } from "../../model/appData";
import { NO_COLOUR_EDITS, type SettingsResult } from "../../model/tileSettings";
import { lookFields, withLookSaved, type LookFields } from "../entryList/entryLook";
import { readSavedTile } from "./record";

export const MISSING_SAVED_NAME_TEXT = "Please enter a name";

export interface SavedSettingsForm extends LookFields {
  name: string;
}

/** What the form edits: the tile. */
export interface SavedSettingsTarget {
  tile: Tile;
}

export function savedSettingsForm(tile: Tile): SavedSettingsForm {
  return { name: readSavedTile(tile)?.name ?? "", ...lookFields(tile, NO_COLOUR_EDITS) };
}

/** What saving the form writes: the tile, when anything in it changed. The
 *  name is trimmed and may not be empty. */
export function applySavedSettings(tile: Tile, form: SavedSettingsForm): SettingsResult {
  const initial = savedSettingsForm(tile);
  const name = form.name.trim();
  if (name === "") return { errors: { name: MISSING_SAVED_NAME_TEXT } };
  const changes: Partial<Tile> = name === initial.name ? {} : { name };
  const saved = withLookSaved(tile, changes, initial, form);
  return { changes: saved === tile ? {} : { tile: saved } };
}
