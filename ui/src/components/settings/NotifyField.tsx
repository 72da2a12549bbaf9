export interface NotifyFieldProps {
  checked: boolean;
  onChange: (notify: boolean) => void;
}

/** "Notify me about new entries": a switch, off until the user turns it on,
 *  named by its label alone and described by the line under it. */
export default function NotifyField({ checked, onChange }: NotifyFieldProps) {
  return (
    <label className="settings-switch">
      <input
        type="checkbox"
        role="switch"
        checked={checked}
        aria-labelledby="settings-notify-label"
        aria-describedby="settings-notify-hint"
        onChange={(event) => onChange(event.target.checked)}
      />
      <span className="settings-switch-text">
        <span id="settings-notify-label" className="settings-switch-label">
          Notify me about new entries
        </span>
        <span id="settings-notify-hint" className="settings-switch-hint">
          A desktop notification when a refresh brings entries this tile has not had before
        </span>
      </span>
    </label>
  );
}
