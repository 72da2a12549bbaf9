import { useLayoutEffect, useState } from "react";
import { applyTheme, restoreSavedTheme, themes, type Theme } from "../model/themes";

export interface ThemeSettingsProps {
  onClose: () => void;
}

/** The theme chooser. It is created at every opening and restores the stored
 *  choice then, and only then: the page starts in the default colours. */
export default function ThemeSettings({ onClose }: ThemeSettingsProps) {
  const [selected, setSelected] = useState<Theme>(themes[0]);

  // A layout effect runs before the dialog is first painted, so the active
  // card and the restored colours appear together.
  useLayoutEffect(() => {
    const saved = restoreSavedTheme();
    if (saved) setSelected(saved);
  }, []);

  function pick(theme: Theme) {
    applyTheme(theme);
    setSelected(theme);
  }

  return (
    <div className="theme-settings-overlay" onClick={onClose}>
      <div className="theme-settings" onClick={(event) => event.stopPropagation()}>
        <div className="theme-settings-header">
          <h2>Theme Settings</h2>
          <button type="button" className="btn-close" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="theme-settings-content">
          <p className="theme-description">Choose a color theme for your RSS reader</p>
          <div className="theme-grid">
            {themes.map((theme) => (
              <ThemeCard
                key={theme.name}
                theme={theme}
                active={theme.name === selected.name}
                onPick={pick}
              />
            ))}
          </div>
        </div>
      </div>
    </div>
  );
}

interface ThemeCardProps {
  theme: Theme;
  active: boolean;
  onPick: (theme: Theme) => void;
}

// The preview is painted from the card's own theme, not from the custom
// properties, so every card shows its colours whatever theme is in force.
function ThemeCard({ theme, active, onPick }: ThemeCardProps) {
  return (
    <button
      type="button"
      className={active ? "theme-card active" : "theme-card"}
      onClick={() => onPick(theme)}
    >
      <div className="theme-preview">
        <div className="theme-preview-primary" style={{ background: theme.gradientPrimary }} />
        <div
          className="theme-preview-tile"
          style={{ backgroundColor: theme.tileColor, borderColor: theme.borderColor }}
        >
          <div
            className="theme-preview-tile-header"
            style={{ background: theme.tileHeaderColor }}
          />
        </div>
      </div>
      <span className="theme-name">{theme.name}</span>
    </button>
  );
}
