// A kind of tile of the tests' own, made as a new kind is made: one folder
// with its record, view and settings form. It has no network source, shows
// what it stored, belongs to an account and lets the user act on it.

import { useState } from "react";
import type { Tile } from "../../model/appData";
import TileFrame from "../../components/TileFrame";
import SettingsButtons from "../../components/settings/SettingsButtons";
import SettingsTextField from "../../components/settings/SettingsTextField";
import { defineTileKind, type SettingsFormProps } from "../../tiles/kind";

export const STUB_TILE_TYPE = "note";

interface NoteRecord {
  tile: Tile;
  text: string;
}

interface NoteProps {
  text: string;
}

function NoteTile({ text }: NoteProps) {
  return (
    <TileFrame className="note-tile" title="Note">
      <p>{text}</p>
    </TileFrame>
  );
}

function NoteSettings({ target, onSave, onCancel }: SettingsFormProps<NoteRecord>) {
  const [text, setText] = useState(target.text);
  return (
    <form
      className="settings-form"
      onSubmit={(event) => {
        event.preventDefault();
        onSave({ tile: { ...target.tile, text } });
      }}
    >
      <SettingsTextField id="note-text" label="Text" value={text} onChange={setText} />
      <SettingsButtons onCancel={onCancel} />
    </form>
  );
}

export const noteTileKind = defineTileKind<NoteRecord, NoteProps, NoteRecord>({
  types: [STUB_TILE_TYPE],
  read: (tile) => (typeof tile.text === "string" ? { tile, text: tile.text } : null),
  resolve: (record) => ({ text: record.text }),
  sourceKeys: () => [],
  feedIds: () => [],
  notifies: () => false,
  name: () => "Note",
  owner: () => "Home server",
  View: NoteTile,
  settings: (record) => record,
  Settings: NoteSettings,
});
