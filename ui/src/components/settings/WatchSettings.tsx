import type { Watch } from "../../model/appData";
import {
  applyWatchSettings,
  watchSettingsForm,
  type SettingsChanges,
} from "../../model/tileSettings";
import RefreshIntervalField from "./RefreshIntervalField";
import SettingsButtons from "./SettingsButtons";
import SettingsTextField from "./SettingsTextField";
import { useSettingsForm } from "./useSettingsForm";

export interface WatchSettingsProps {
  watch: Watch;
  onSave: (changes: SettingsChanges) => void;
  onCancel: () => void;
}

/** The settings of a market watch: its name, symbols and interval. */
export default function WatchSettings({ watch, onSave, onCancel }: WatchSettingsProps) {
  const { form, errors, formRef, update, submit } = useSettingsForm(
    () => watchSettingsForm(watch),
    (fields) => applyWatchSettings(watch, fields),
    onSave,
  );

  return (
    <form ref={formRef} className="settings-form" noValidate onSubmit={submit}>
      <SettingsTextField
        id="settings-name"
        label="Name"
        required
        placeholder="e.g., My Portfolio"
        value={form.name}
        error={errors.name}
        onChange={(name) => update({ name })}
      />
      <SettingsTextField
        id="settings-symbols"
        label="Symbols (comma-separated)"
        help="e.g., AAPL,MSFT,^DJI"
        required
        placeholder="AAPL,MSFT,GOOGL"
        value={form.symbols}
        error={errors.symbols}
        onChange={(symbols) => update({ symbols })}
      />
      <RefreshIntervalField value={form.interval} onChange={(interval) => update({ interval })} />
      <SettingsButtons onCancel={onCancel} />
    </form>
  );
}
