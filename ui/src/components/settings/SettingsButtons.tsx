export interface SettingsButtonsProps {
  onCancel: () => void;
}

/** The settings form's "Cancel" (close, change nothing) and "Save". */
export default function SettingsButtons({ onCancel }: SettingsButtonsProps) {
  return (
    <div className="settings-buttons">
      <button type="button" className="btn-secondary" onClick={onCancel}>
        Cancel
      </button>
      <button type="submit" className="btn-primary">
        Save
      </button>
    </div>
  );
}
