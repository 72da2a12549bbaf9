import { useMemo } from "react";
import { useOpmlTransfer } from "../hooks/useOpmlTransfer";
import type { Feed, Tile } from "../model/appData";
import type { ImportPlan } from "../tiles/opmlImport";

export interface OpmlTransferProps {
  feeds: Feed[];
  tiles: Tile[];
  /** Adds an imported list's feeds and tiles in one step. */
  onImport: (plan: ImportPlan) => void;
}

/**
 * The feed manager's "Import / Export" section: OPML files in and out through
 * the desktop's own file dialogs, with one line saying what happened.
 */
export default function OpmlTransfer({ feeds, tiles, onImport }: OpmlTransferProps) {
  const subscriptions = useMemo(() => ({ feeds, tiles }), [feeds, tiles]);
  const { outcome, busy, importFile, exportFile } = useOpmlTransfer(subscriptions, onImport);

  return (
    <section className="import-export-section" aria-labelledby="import-export-heading">
      <h3 id="import-export-heading">Import / Export</h3>
      <div className="quick-add-buttons">
        <button type="button" className="btn-secondary btn-small" disabled={busy} onClick={importFile}>
          Import OPML…
        </button>
        <button type="button" className="btn-secondary btn-small" disabled={busy} onClick={exportFile}>
          Export OPML…
        </button>
      </div>
      <p
        className={outcome?.failed ? "import-export-result error-message" : "import-export-result"}
        role="status"
      >
        {outcome?.text ?? ""}
      </p>
    </section>
  );
}
