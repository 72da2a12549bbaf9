import RefreshIntervalField from "../../components/settings/RefreshIntervalField";
import SettingsForm from "../../components/settings/SettingsForm";
import SettingsTextField from "../../components/settings/SettingsTextField";
import { useSettingsForm } from "../../components/settings/useSettingsForm";
import type { SettingsFormProps } from "../kind";
import { applyWatchSettings, watchSettingsForm, type WatchSettingsTarget } from "./settingsRules";

/** The settings of a market watch: its name, symbols and interval. */
export default function WatchSettings({ target: { watch }, onSave, onCancel }: SettingsFormProps<WatchSettingsTarget>) {
  const { formRef, bind, submit } = useSettingsForm(
    () => watchSettingsForm(watch),
    (fields) => applyWatchSettings(watch, fields),
    onSave,
  );
  return (
    <SettingsForm formRef={formRef} onSubmit={submit} onCancel={onCancel}>
      <SettingsTextField id="settings-name" label="Name" required placeholder="e.g., My Portfolio" {...bind("name")} />
      <SettingsTextField
        id="settings-symbols"
        label="Symbols (comma-separated)"
        help="e.g., AAPL,MSFT,^DJI"
        required
        placeholder="AAPL,MSFT,GOOGL"
        {...bind("symbols")}
      />
      <RefreshIntervalField {...bind("interval")} />
    </SettingsForm>
  );
}
