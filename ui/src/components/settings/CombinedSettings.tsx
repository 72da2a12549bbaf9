import type { Feed, Tile } from "../../model/appData";
import type { SettingsChanges } from "../../model/tileSettings";
import { applyCombinedSettings, combinedSettingsForm } from "../../model/combinedSettings";
import { useThemeTileColours } from "../../hooks/useThemeTileColours";
import DisplayModeField from "./DisplayModeField";
import FilterFields from "./FilterFields";
import NotifyField from "./NotifyField";
import MemberFeedsField from "./MemberFeedsField";
import RefreshIntervalField from "./RefreshIntervalField";
import SettingsButtons from "./SettingsButtons";
import SettingsTextField from "./SettingsTextField";
import TileColourFields from "./TileColourFields";
import { useSettingsForm } from "./useSettingsForm";

export interface CombinedSettingsProps {
  tile: Tile;
  feeds: Feed[];
  onSave: (changes: SettingsChanges) => void;
  /** Puts one plain tile per member in place of this one. */
  onSplit: () => void;
  onCancel: () => void;
}

/** The settings of a combined tile: its name, feeds, interval, look and
 *  filters, and splitting it into a tile per feed. */
export default function CombinedSettings({ tile, feeds, onSave, onSplit, onCancel }: CombinedSettingsProps) {
  const { form, errors, formRef, update, submit } = useSettingsForm(
    () => combinedSettingsForm(tile, feeds),
    (fields) => applyCombinedSettings(tile, feeds, fields),
    onSave,
  );
  const themeColours = useThemeTileColours();

  return (
    <form ref={formRef} className="settings-form" noValidate onSubmit={submit}>
      <SettingsTextField
        id="settings-name"
        label="Name"
        required
        value={form.name}
        error={errors.name}
        onChange={(name) => update({ name })}
      />
      <MemberFeedsField
        feeds={feeds}
        value={form.feedIds}
        error={errors.feeds}
        onChange={(feedIds) => update({ feedIds })}
      />
      <DisplayModeField value={form.mode} onChange={(mode) => update({ mode })} />
      <RefreshIntervalField value={form.interval} onChange={(interval) => update({ interval })} />
      <NotifyField checked={form.notify} onChange={(notify) => update({ notify })} />
      <TileColourFields
        style={tile.style}
        edits={form.colours}
        theme={themeColours}
        onChange={(colours) => update({ colours })}
      />
      <FilterFields value={form.filters} onChange={(filters) => update({ filters })} />
      <div className="settings-split">
        <button type="button" className="btn-secondary" aria-describedby="settings-split-help" onClick={onSplit}>
          Split into separate tiles
        </button>
        <span id="settings-split-help" className="form-help">
          Each feed gets a tile of its own in place of this one.
        </span>
      </div>
      <SettingsButtons onCancel={onCancel} />
    </form>
  );
}
