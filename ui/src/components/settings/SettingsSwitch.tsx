export interface SettingsSwitchProps {
  /** Names the label's and the hint's elements: unique in the dialog. */
  id: string;
  label: string;
  hint: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

/** An on/off setting: a switch, named by its label alone and described by
 *  the line under it. */
export default function SettingsSwitch({ id, label, hint, checked, onChange }: SettingsSwitchProps) {
  return (
    <label className="settings-switch">
      <input
        type="checkbox"
        role="switch"
        checked={checked}
        aria-labelledby={`${id}-label`}
        aria-describedby={`${id}-hint`}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span className="settings-switch-text">
        <span id={`${id}-label`} className="settings-switch-label">
          {label}
        </span>
        <span id={`${id}-hint`} className="settings-switch-hint">
          {hint}
        </span>
      </span>
    </label>
  );
}
