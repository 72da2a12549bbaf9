import { useState } from "react";
import { colourInputValue, type ColourKey } from "../model/tileSettings";
import { themes } from "../model/themes";

// Where a tile without overrides takes each colour from, and the first
// theme's value, which the style sheet also declares.
const SOURCES: readonly (readonly [ColourKey, string, string])[] = [
  ["backgroundColor", "--tile-color", themes[0].tileColor],
  ["textColor", "--text-color", themes[0].textColor],
  ["borderColor", "--border-color", themes[0].borderColor],
];

/** The colours a tile without overrides has in the theme in force, as
 *  colour inputs hold them; read once, when the settings open. */
export function useThemeTileColours(root: HTMLElement = document.documentElement): Record<ColourKey, string> {
  const [colours] = useState(() => {
    const style = window.getComputedStyle(root);
    const read = (property: string, fallback: string) =>
      colourInputValue(style.getPropertyValue(property)) ?? fallback;
    return Object.fromEntries(
      SOURCES.map(([key, property, fallback]) => [key, read(property, fallback)]),
    ) as Record<ColourKey, string>;
  });
  return colours;
}
