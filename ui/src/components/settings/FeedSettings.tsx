import type { Feed, Tile } from "../../model/appData";
import {
  applyFeedSettings,
  feedSettingsForm,
  type SettingsChanges,
} from "../../model/tileSettings";
import { useThemeTileColours } from "../../hooks/useThemeTileColours";
import DisplayModeField from "./DisplayModeField";
import FilterFields from "./FilterFields";
import NotifyField from "./NotifyField";
import RefreshIntervalField from "./RefreshIntervalField";
import SettingsButtons from "./SettingsButtons";
import SettingsTextField from "./SettingsTextField";
import TileColourFields from "./TileColourFields";
import { useSettingsForm } from "./useSettingsForm";

export interface FeedSettingsProps {
  feed: Feed;
  /** The tile whose mode and colours are offered; null: the feed's own
   *  fields only. */
  tile: Tile | null;
  onSave: (changes: SettingsChanges) => void;
  onCancel: () => void;
}

/** The settings of a feed, and of its tile when there is one. */
export default function FeedSettings({ feed, tile, onSave, onCancel }: FeedSettingsProps) {
  const { form, errors, formRef, update, submit } = useSettingsForm(
    () => feedSettingsForm(feed, tile),
    (fields) => applyFeedSettings(feed, tile, fields),
    onSave,
  );
  const themeColours = useThemeTileColours();

  return (
    <form ref={formRef} className="settings-form" noValidate onSubmit={submit}>
      <SettingsTextField
        id="settings-title"
        label="Title"
        value={form.title}
        onChange={(title) => update({ title })}
      />
      <SettingsTextField
        id="settings-url"
        label="Feed address"
        required
        placeholder="https://example.com/feed.xml"
        value={form.url}
        error={errors.url}
        onChange={(url) => update({ url })}
      />
      {tile ? <DisplayModeField value={form.mode} onChange={(mode) => update({ mode })} /> : null}
      <RefreshIntervalField value={form.interval} onChange={(interval) => update({ interval })} />
      {tile ? <NotifyField checked={form.notify} onChange={(notify) => update({ notify })} /> : null}
      {tile ? (
        <TileColourFields
          style={tile.style}
          edits={form.colours}
          theme={themeColours}
          onChange={(colours) => update({ colours })}
        />
      ) : null}
      {tile ? <FilterFields value={form.filters} onChange={(filters) => update({ filters })} /> : null}
      <SettingsButtons onCancel={onCancel} />
    </form>
  );
}
