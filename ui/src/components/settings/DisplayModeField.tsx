import { DISPLAY_MODES } from "../../model/tileSettings";

export interface DisplayModeFieldProps {
  /** "" when the stored mode is none of the three. */
  value: string;
  onChange: (mode: string) => void;
}

/** "Display mode": three choices, each with a line saying what it shows. */
export default function DisplayModeField({ value, onChange }: DisplayModeFieldProps) {
  return (
    <fieldset className="settings-group">
      <legend>Display mode</legend>
      <div className="display-modes">
        {DISPLAY_MODES.map((mode) => (
          <label key={mode.value} className="display-mode">
            <input
              type="radio"
              name="display-mode"
              value={mode.value}
              checked={value === mode.value}
              aria-describedby={`display-mode-${mode.value}-hint`}
              onChange={() => onChange(mode.value)}
            />
            <span className="display-mode-text">
              <span className="display-mode-label">{mode.label}</span>
              <span id={`display-mode-${mode.value}-hint`} className="display-mode-hint">
                {mode.hint}
              </span>
            </span>
          </label>
        ))}
      </div>
    </fieldset>
  );
}
