import { useTheme } from "../hooks/useTheme";
import { themes, type Theme } from "../model/themes";
import Dialog from "./Dialog";

export interface ThemeSettingsProps {
  onClose: () => void;
}

/** The theme chooser. The stored choice is restored at every opening, and
 *  only then: the page starts in the default colours. */
export default function ThemeSettings({ onClose }: ThemeSettingsProps) {
  const { selected, pick } = useTheme();

  return (
    <Dialog frame="theme-settings" title="Theme Settings" onClose={onClose}>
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
    </Dialog>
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
