import { useOpmlTransfer } from "../hooks/useOpmlTransfer";
import type { Feed } from "../model/appData";

export interface OpmlTransferProps {
  feeds: Feed[];
  /** Adds the imported feeds, each with its tile, in one step. */
  onImportFeeds: (feeds: Feed[]) => void;
}

/**
 * The feed manager's "Import / Export" section: OPML files in and out through
 * the desktop's own file dialogs, with one line saying what happened.
 */
export default function OpmlTransfer({ feeds, onImportFeeds }: OpmlTransferProps) {
  const { outcome, busy, importFile, exportFile } = useOpmlTransfer(feeds, onImportFeeds);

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
