import LookFields from "../../components/settings/LookFields";
import SettingsForm from "../../components/settings/SettingsForm";
import SettingsTextField from "../../components/settings/SettingsTextField";
import { useSettingsForm } from "../../components/settings/useSettingsForm";
import { readEntryLook } from "../entryList/entryLook";
import type { SettingsFormProps } from "../kind";
import { applySavedSettings, savedSettingsForm, type SavedSettingsTarget } from "./settingsRules";

/** The settings of the saved entries tile: its name, look and filters. It
 *  announces nothing, so it has no notification switch. */
export default function SavedSettings({ target: { tile }, onSave, onCancel }: SettingsFormProps<SavedSettingsTarget>) {
  const { form, formRef, update, bind, submit } = useSettingsForm(
    () => savedSettingsForm(tile),
    (fields) => applySavedSettings(tile, fields),
    onSave,
  );
  return (
    <SettingsForm formRef={formRef} onSubmit={submit} onCancel={onCancel}>
      <SettingsTextField id="settings-name" label="Name" required {...bind("name")} />
      <LookFields value={form} style={readEntryLook(tile).style} onChange={update} notifies={false} />
    </SettingsForm>
  );
}
