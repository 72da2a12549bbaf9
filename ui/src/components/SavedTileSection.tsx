import { useState } from "react";

export interface SavedTileSectionProps {
  /** Whether the page has its saved entries tile; one is enough. */
  hasTile: boolean;
  onAddTile: () => void;
}

// The button goes once the tile is there; focus goes to the line that
// takes its place rather than to the end of the page.
const takeFocus = (line: HTMLParagraphElement | null) => line?.focus();

/** The feed manager's "Saved entries" section: how entries are saved, and
 *  the tile that lists them, offered while the page has none. */
export default function SavedTileSection({ hasTile, onAddTile }: SavedTileSectionProps) {
  const [added, setAdded] = useState(false);
  return (
    <section className="saved-tile-section" aria-labelledby="saved-tile-heading">
      <h3 id="saved-tile-heading">Saved entries</h3>
      <p className="saved-tile-help">
        Save an entry for later with its “Save for later” button, the S key, or from its preview.
      </p>
      {hasTile ? (
        <p className="saved-tile-status" tabIndex={-1} ref={added ? takeFocus : undefined}>
          {added ? "The saved entries tile was added to the dashboard." : "Your saved entries have a tile on the dashboard."}
        </p>
      ) : (
        <button
          type="button"
          className="btn-secondary btn-small"
          onClick={() => {
            setAdded(true);
            onAddTile();
          }}
        >
          Add saved entries tile
        </button>
      )}
    </section>
  );
}
