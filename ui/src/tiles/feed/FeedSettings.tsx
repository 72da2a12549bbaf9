import LookFields from "../../components/settings/LookFields";
import RefreshIntervalField from "../../components/settings/RefreshIntervalField";
import SettingsForm from "../../components/settings/SettingsForm";
import SettingsTextField from "../../components/settings/SettingsTextField";
import { useSettingsForm } from "../../components/settings/useSettingsForm";
import { readEntryLook } from "../entryList/entryLook";
import type { SettingsFormProps } from "../kind";
import { applyFeedSettings, feedSettingsForm, type FeedSettingsTarget } from "./settingsRules";

/** The settings of a feed, and of its tile when there is one (a feed edited
 *  from the feed list has its tile's fields only when it has one tile). */
export default function FeedSettings({ target: { feed, tile }, onSave, onCancel }: SettingsFormProps<FeedSettingsTarget>) {
  const { form, formRef, update, bind, submit } = useSettingsForm(
    () => feedSettingsForm(feed, tile),
    (fields) => applyFeedSettings(feed, tile, fields),
    onSave,
  );
  const interval = <RefreshIntervalField {...bind("interval")} />;
  return (
    <SettingsForm formRef={formRef} onSubmit={submit} onCancel={onCancel}>
      <SettingsTextField id="settings-title" label="Title" {...bind("title")} />
      <SettingsTextField
        id="settings-url"
        label="Feed address"
        required
        placeholder="https://example.com/feed.xml"
        {...bind("url")}
      />
      {tile ? (
        <LookFields value={form} style={readEntryLook(tile).style} onChange={update} opensArticles>
          {interval}
        </LookFields>
      ) : (
        interval
      )}
    </SettingsForm>
  );
}
