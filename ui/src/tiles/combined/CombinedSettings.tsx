import LookFields from "../../components/settings/LookFields";
import RefreshIntervalField from "../../components/settings/RefreshIntervalField";
import SettingsForm from "../../components/settings/SettingsForm";
import SettingsTextField from "../../components/settings/SettingsTextField";
import { useSettingsForm } from "../../components/settings/useSettingsForm";
import { readEntryLook } from "../entryList/entryLook";
import type { SettingsFormProps } from "../kind";
import { applyCombinedSettings, combinedSettingsForm, type CombinedSettingsTarget } from "./settingsRules";
import MemberFeedsField from "./MemberFeedsField";

/** The settings of a combined tile: its name, feeds, interval, look and
 *  filters, and splitting it into a tile per feed. */
export default function CombinedSettings({
  target: { tile, feeds },
  onSave,
  onSplit,
  onCancel,
}: SettingsFormProps<CombinedSettingsTarget>) {
  const { form, formRef, update, bind, submit } = useSettingsForm(
    () => combinedSettingsForm(tile, feeds),
    (fields) => applyCombinedSettings(tile, feeds, fields),
    onSave,
  );

  return (
    <SettingsForm formRef={formRef} onSubmit={submit} onCancel={onCancel}>
      <SettingsTextField id="settings-name" label="Name" required {...bind("name")} />
      <MemberFeedsField feeds={feeds} {...bind("feedIds")} />
      <LookFields value={form} style={readEntryLook(tile).style} onChange={update} opensArticles>
        <RefreshIntervalField {...bind("interval")} />
      </LookFields>
      <div className="settings-split">
        <button
          type="button"
          className="btn-secondary"
          aria-describedby="settings-split-help"
          onClick={() => onSplit(tile.id)}
        >
          Split into separate tiles
        </button>
        <span id="settings-split-help" className="form-help">
          Each feed gets a tile of its own in place of this one.
        </span>
      </div>
    </SettingsForm>
  );
}
