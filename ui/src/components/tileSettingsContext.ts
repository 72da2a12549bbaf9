import { createContext } from "react";

/** Opens the settings of the tile rendered inside. The grid provides one per
 *  cell; a tile shown anywhere else has no settings button. */
export const TileSettingsContext = createContext<(() => void) | null>(null);
