import { useCallback, useLayoutEffect, useState } from "react";
import { readStoredTheme, themeProperties, themeStorageKey, themes, type Theme } from "../model/themes";

/** Sets the fourteen custom properties on `root` as inline properties, which
 *  take precedence over the style sheet's defaults, so the whole page
 *  recolours at once, and remembers the theme as its JSON text. */
function applyTheme(theme: Theme, root: HTMLElement): void {
  for (const [field, property] of themeProperties) {
    root.style.setProperty(property, theme[field]);
  }
  localStorage.setItem(themeStorageKey, JSON.stringify(theme));
}

/** The theme remembered in local storage, or null when nothing is stored. A
 *  stored value that cannot be read is logged and also gives null. */
function readSavedTheme(): Theme | null {
  try {
    const stored = localStorage.getItem(themeStorageKey);
    return stored === null ? null : readStoredTheme(stored);
  } catch (error) {
    console.error("Failed to load saved theme:", error);
    return null;
  }
}

export interface ThemeChoice {
  /** The theme whose card shows as chosen; the first one until restored. */
  selected: Theme;
  pick: (theme: Theme) => void;
}

/**
 * The one owner of the page's theme: reads the remembered choice, puts a
 * theme in force on the document's root element and remembers it. The
 * remembered choice is restored when the component using this is created,
 * and only then (the page starts in the style sheet's colours); without one,
 * the colours in force stay as they were.
 */
export function useTheme(root: HTMLElement = document.documentElement): ThemeChoice {
  const [saved] = useState(readSavedTheme);
  const [selected, setSelected] = useState<Theme>(saved ?? themes[0]);

  // A layout effect runs before the first paint, so the chosen card and the
  // restored colours appear together.
  useLayoutEffect(() => {
    if (saved) applyTheme(saved, root);
  }, [saved, root]);

  const pick = useCallback(
    (theme: Theme) => {
      applyTheme(theme, root);
      setSelected(theme);
    },
    [root],
  );

  return { selected, pick };
}
