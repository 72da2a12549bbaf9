import type { FilterFields as FilterFieldValues } from "../../model/entryFilters";
import SettingsTextField from "./SettingsTextField";

export interface FilterFieldsProps {
  value: FilterFieldValues;
  onChange: (value: FilterFieldValues) => void;
}

const HELP = "words or phrases, comma-separated";

/** "Filters": the keywords whose entries the tile hides, and those it keeps
 *  to. Matched on whole words in the entries' titles and texts, in any case. */
export default function FilterFields({ value, onChange }: FilterFieldsProps) {
  return (
    <fieldset className="settings-group">
      <legend>Filters</legend>
      <SettingsTextField
        id="settings-exclude"
        label="Hide entries containing"
        help={HELP}
        placeholder="e.g., sponsored, giveaway"
        value={value.exclude}
        onChange={(exclude) => onChange({ ...value, exclude })}
      />
      <SettingsTextField
        id="settings-include"
        label="Only show entries containing"
        help={HELP}
        placeholder="e.g., release, security"
        value={value.include}
        onChange={(include) => onChange({ ...value, include })}
      />
    </fieldset>
  );
}
