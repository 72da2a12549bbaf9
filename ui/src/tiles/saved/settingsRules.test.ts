import { describe, expect, it } from "vitest";
import type { Tile } from "../../model/appData";
import { newSavedTile } from "./record";
import { applySavedSettings, MISSING_SAVED_NAME_TEXT, savedSettingsForm, type SavedSettingsForm } from "./settingsRules";

const tile: Tile = { ...newSavedTile("tile-1"), pinned: true };
const form = (change: Partial<SavedSettingsForm>) => ({ ...savedSettingsForm(tile), ...change });

describe("applySavedSettings", () => {
  it.each<[string, Partial<SavedSettingsForm>, unknown]>([
    ["nothing changed: nothing written", {}, { changes: {} }],
    ["the same name with blanks around it: nothing written", { name: " Saved for later " }, { changes: {} }],
    ["a name, trimmed", { name: "  Keep  " }, { changes: { tile: { ...tile, name: "Keep" } } }],
    ["a display mode", { mode: "detailed" }, { changes: { tile: { ...tile, displayMode: "detailed" } } }],
    ["an empty name: refused", { name: "   " }, { errors: { name: MISSING_SAVED_NAME_TEXT } }],
  ])("%s", (_, change, expected) => {
    expect(applySavedSettings(tile, form(change))).toEqual(expected);
  });
});
