export interface ThemeSettingsProps {
  onClose: () => void;
}

export default function ThemeSettings({ onClose }: ThemeSettingsProps) {
  return (
    <div className="theme-settings-overlay" onClick={onClose}>
      <div className="theme-settings" onClick={(event) => event.stopPropagation()}>
        <div className="theme-settings-header">
          <h2>Theme Settings</h2>
          <button type="button" className="btn-close" onClick={onClose}>
            ×
          </button>
        </div>
      </div>
    </div>
  );
}
