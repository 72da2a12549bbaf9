import { intervalLabel, refreshChoices } from "../../model/tileSettings";

export interface RefreshIntervalFieldProps {
  /** Minutes. */
  value: number;
  onChange: (minutes: number) => void;
}

/** "Refresh every": the usual intervals, and the one the record holds. */
export default function RefreshIntervalField({ value, onChange }: RefreshIntervalFieldProps) {
  return (
    <div className="form-group">
      <label htmlFor="settings-interval">Refresh every</label>
      <select
        id="settings-interval"
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      >
        {refreshChoices(value).map((minutes) => (
          <option key={minutes} value={minutes}>
            {intervalLabel(minutes)}
          </option>
        ))}
      </select>
    </div>
  );
}
