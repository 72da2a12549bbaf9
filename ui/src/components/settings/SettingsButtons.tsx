export interface SettingsButtonsProps {
  onCancel: () => void;
  /** The submit button's text. */
  submitLabel?: string;
}

/** A dialog form's "Cancel" (close, change nothing) and its submit button,
 *  "Save" unless named otherwise. */
export default function SettingsButtons({ onCancel, submitLabel = "Save" }: SettingsButtonsProps) {
  return (
    <div className="settings-buttons">
      <button type="button" className="btn-secondary" onClick={onCancel}>
        Cancel
      </button>
      <button type="submit" className="btn-primary">
        {submitLabel}
      </button>
    </div>
  );
}
