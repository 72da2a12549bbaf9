import type { ReactNode } from "react";

export interface SettingsTextFieldProps {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** Shown under the field, which is then marked invalid. */
  error?: string;
  placeholder?: string;
  required?: boolean;
  /** A short help text after the label, not part of the field's name. */
  help?: ReactNode;
}

/** One labelled text field of the settings dialog, with its error line. */
export default function SettingsTextField({
  id,
  label,
  value,
  onChange,
  error,
  placeholder,
  required,
  help,
}: SettingsTextFieldProps) {
  const errorId = `${id}-error`;
  const helpId = `${id}-help`;
  const described = [help ? helpId : "", error ? errorId : ""].filter(Boolean).join(" ");
  return (
    <div className="form-group">
      <label htmlFor={id}>
        {label}
        {help ? (
          <span id={helpId} className="form-help">
            {help}
          </span>
        ) : null}
      </label>
      <input
        id={id}
        type="text"
        aria-label={help ? label : undefined}
        aria-invalid={error ? true : undefined}
        aria-describedby={described || undefined}
        required={required}
        placeholder={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
      {error ? (
        <p id={errorId} className="error-message">
          {error}
        </p>
      ) : null}
    </div>
  );
}
