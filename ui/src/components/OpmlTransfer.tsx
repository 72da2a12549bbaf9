import { useRef, useState } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import { bytesFromBase64, decodeXmlBytes, readOpml, writeOpml } from "../model/opml";
import {
  NO_FEEDS_TEXT,
  NOT_OPML_TEXT,
  exportResultText,
  importResultText,
  planFeedImport,
} from "../model/opmlImport";

export interface OpmlTransferProps {
  feeds: Feed[];
  /** Adds the imported feeds, each with its tile, in one step. */
  onImportFeeds: (feeds: Feed[]) => void;
}

type Outcome = { text: string; failed: boolean } | null;

// The host rejects with its error string; a broken bridge rejects with an Error.
function failureText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

async function importFeeds(
  currentFeeds: () => Feed[],
  onImportFeeds: (feeds: Feed[]) => void,
): Promise<Outcome> {
  const base64 = await invoke<string | null>("import_file", {
    title: "Import OPML",
    filterName: "OPML and XML files",
    extensions: ["opml", "xml"],
  });
  if (base64 === null) return null;
  const entries = readOpml(decodeXmlBytes(bytesFromBase64(base64)));
  if (entries === null) return { text: NOT_OPML_TEXT, failed: true };
  if (entries.length === 0) return { text: NO_FEEDS_TEXT, failed: true };
  const plan = planFeedImport(entries, currentFeeds(), Date.now());
  onImportFeeds(plan.feeds);
  return { text: importResultText(plan), failed: false };
}

async function exportFeeds(feeds: Feed[]): Promise<Outcome> {
  const path = await invoke<string | null>("export_file", {
    title: "Export OPML",
    suggestedName: "tavrin-feeds.opml",
    text: writeOpml(feeds, new Date()),
  });
  return path === null ? null : { text: exportResultText(feeds.length, path), failed: false };
}

/**
 * The feed manager's "Import / Export" section: OPML files in and out through
 * the desktop's own file dialogs, with one line saying what happened.
 * Cancelling a dialog changes nothing and clears nothing.
 */
export default function OpmlTransfer({ feeds, onImportFeeds }: OpmlTransferProps) {
  const [outcome, setOutcome] = useState<Outcome>(null);
  const [busy, setBusy] = useState(false);
  // The user may sit in the dialog for a while; duplicates are checked
  // against the feeds as they are when the file arrives.
  const latestFeeds = useRef(feeds);
  latestFeeds.current = feeds;

  async function run(work: () => Promise<Outcome>) {
    setBusy(true);
    try {
      const result = await work();
      if (result) setOutcome(result);
    } catch (error: unknown) {
      setOutcome({ text: failureText(error), failed: true });
    } finally {
      setBusy(false);
    }
  }

  return (
    <section className="import-export-section" aria-labelledby="import-export-heading">
      <h3 id="import-export-heading">Import / Export</h3>
      <div className="quick-add-buttons">
        <button
          type="button"
          className="btn-secondary btn-small"
          disabled={busy}
          onClick={() => run(() => importFeeds(() => latestFeeds.current, onImportFeeds))}
        >
          Import OPML…
        </button>
        <button
          type="button"
          className="btn-secondary btn-small"
          disabled={busy}
          onClick={() => run(() => exportFeeds(latestFeeds.current))}
        >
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
