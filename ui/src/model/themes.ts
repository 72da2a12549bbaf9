// The six colour themes and the rules for reading a remembered one. A theme
// overrides the style sheet's custom properties; putting it in force and
// remembering it is hooks/useTheme.ts's business, so nothing here touches the
// page or its storage.

export interface Theme {
  name: string;
  primaryColor: string;
  primaryLight: string;
  primaryDark: string;
  bgColor: string;
  textColor: string;
  borderColor: string;
  borderLight: string;
  borderDark: string;
  gradientPrimary: string;
  gradientSubtle: string;
  tileColor: string;
  tileHeaderColor: string;
  itemColor: string;
  itemHoverColor: string;
}

function gradient(from: string, to: string): string {
  return `linear-gradient(135deg, ${from} 0%, ${to} 100%)`;
}

/** In card order. The first one equals the style sheet's defaults. */
export const themes: readonly Theme[] = [
  {
    name: "Emerald & Gold",
    primaryColor: "#10b981",
    primaryLight: "#6ee7b7",
    primaryDark: "#059669",
    bgColor: "#f0fdf4",
    textColor: "#1e293b",
    borderColor: "#fbbf24",
    borderLight: "#fcd34d",
    borderDark: "#f59e0b",
    gradientPrimary: gradient("#6ee7b7", "#10b981"),
    gradientSubtle: gradient("#f0fdf4", "#d1fae5"),
    tileColor: "#ffffff",
    tileHeaderColor: gradient("#f0fdf4", "#d1fae5"),
    itemColor: "#f0fdf4",
    itemHoverColor: "#d1fae5",
  },
  {
    name: "Ocean Blue & Silver",
    primaryColor: "#0ea5e9",
    primaryLight: "#7dd3fc",
    primaryDark: "#0369a1",
    bgColor: "#f0f9ff",
    textColor: "#1e293b",
    borderColor: "#94a3b8",
    borderLight: "#cbd5e1",
    borderDark: "#64748b",
    gradientPrimary: gradient("#7dd3fc", "#0ea5e9"),
    gradientSubtle: gradient("#f0f9ff", "#dbeafe"),
    tileColor: "#ffffff",
    tileHeaderColor: gradient("#f0f9ff", "#dbeafe"),
    itemColor: "#f0f9ff",
    itemHoverColor: "#dbeafe",
  },
  {
    name: "Purple & Rose Gold",
    primaryColor: "#a855f7",
    primaryLight: "#c084fc",
    primaryDark: "#7e22ce",
    bgColor: "#faf5ff",
    textColor: "#1e293b",
    borderColor: "#f472b6",
    borderLight: "#f9a8d4",
    borderDark: "#ec4899",
    gradientPrimary: gradient("#c084fc", "#a855f7"),
    gradientSubtle: gradient("#faf5ff", "#f3e8ff"),
    tileColor: "#ffffff",
    tileHeaderColor: gradient("#faf5ff", "#f3e8ff"),
    itemColor: "#faf5ff",
    itemHoverColor: "#f3e8ff",
  },
  {
    name: "Sunset Orange & Bronze",
    primaryColor: "#f97316",
    primaryLight: "#fb923c",
    primaryDark: "#c2410c",
    bgColor: "#fff7ed",
    textColor: "#1e293b",
    borderColor: "#92400e",
    borderLight: "#b45309",
    borderDark: "#78350f",
    gradientPrimary: gradient("#fb923c", "#f97316"),
    gradientSubtle: gradient("#fff7ed", "#fed7aa"),
    tileColor: "#ffffff",
    tileHeaderColor: gradient("#fff7ed", "#fed7aa"),
    itemColor: "#fff7ed",
    itemHoverColor: "#fed7aa",
  },
  {
    name: "Ruby Red & Platinum",
    primaryColor: "#dc2626",
    primaryLight: "#f87171",
    primaryDark: "#991b1b",
    bgColor: "#fef2f2",
    textColor: "#1e293b",
    borderColor: "#e5e7eb",
    borderLight: "#f3f4f6",
    borderDark: "#d1d5db",
    gradientPrimary: gradient("#f87171", "#dc2626"),
    gradientSubtle: gradient("#fef2f2", "#fee2e2"),
    tileColor: "#ffffff",
    tileHeaderColor: gradient("#fef2f2", "#fee2e2"),
    itemColor: "#fef2f2",
    itemHoverColor: "#fee2e2",
  },
  {
    name: "Midnight & Gold",
    primaryColor: "#1e293b",
    primaryLight: "#475569",
    primaryDark: "#0f172a",
    bgColor: "#f8fafc",
    textColor: "#f5f5f0",
    borderColor: "#fbbf24",
    borderLight: "#fcd34d",
    borderDark: "#f59e0b",
    gradientPrimary: gradient("#475569", "#1e293b"),
    gradientSubtle: gradient("#f8fafc", "#e2e8f0"),
    tileColor: "#2d3748",
    tileHeaderColor: gradient("#1e293b", "#334155"),
    itemColor: "#1e293b",
    itemHoverColor: "#334155",
  },
];

type ColourField = Exclude<keyof Theme, "name">;

/** Theme field to custom property, in the order they are set. */
export const themeProperties: readonly (readonly [ColourField, string])[] = [
  ["primaryColor", "--primary-color"],
  ["primaryLight", "--primary-light"],
  ["primaryDark", "--primary-dark"],
  ["bgColor", "--bg-color"],
  ["textColor", "--text-color"],
  ["borderColor", "--border-color"],
  ["borderLight", "--border-light"],
  ["borderDark", "--border-dark"],
  ["gradientPrimary", "--gradient-primary"],
  ["gradientSubtle", "--gradient-subtle"],
  ["tileColor", "--tile-color"],
  ["tileHeaderColor", "--tile-header-color"],
  ["itemColor", "--item-color"],
  ["itemHoverColor", "--item-hover-color"],
];

export const themeStorageKey = "selectedTheme";

// A stored value is applied as it stands, not looked up by name, so any
// record with the fourteen colour texts is accepted. Anything else (a number,
// a list, a record missing a colour) would set properties to "undefined" and
// leave the page without colours, so it counts as a failure to apply.
/**
 * The theme held by a remembered JSON text. Throws when the text is not JSON
 * or not a record carrying all fourteen colour texts; extra keys are kept.
 */
export function readStoredTheme(text: string): Theme {
  const value: unknown = JSON.parse(text);
  const record = value as Record<string, unknown> | null;
  if (typeof record !== "object" || record === null || Array.isArray(record)) {
    throw new TypeError(`stored theme is not a record: ${JSON.stringify(value)}`);
  }
  for (const [field] of themeProperties) {
    if (typeof record[field] !== "string") {
      throw new TypeError(`stored theme has no ${field} text`);
    }
  }
  return record as unknown as Theme;
}
