import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import { failureText } from "../model/failureText";
import { OPML_EXPORT_NAME } from "../model/hostContract";
import { bytesFromBase64, decodeXmlBytes, readOpml, writeOpml } from "../model/opml";
import {
  NO_FEEDS_TEXT,
  NOT_OPML_TEXT,
  exportResultText,
  importResultText,
  planFeedImport,
} from "../model/opmlImport";

/** The line that says what the last import or export did; null before any. */
export type OpmlOutcome = { text: string; failed: boolean } | null;

async function importFeeds(
  currentFeeds: () => Feed[],
  onImportFeeds: (feeds: Feed[]) => void,
): Promise<OpmlOutcome> {
  // The host titles the dialog and offers OPML and XML files itself.
  const base64 = await invoke<string | null>("import_file");
  if (base64 === null) return null;
  const entries = readOpml(decodeXmlBytes(bytesFromBase64(base64)));
  if (entries === null) return { text: NOT_OPML_TEXT, failed: true };
  if (entries.length === 0) return { text: NO_FEEDS_TEXT, failed: true };
  const plan = planFeedImport(entries, currentFeeds(), Date.now());
  onImportFeeds(plan.feeds);
  return { text: importResultText(plan), failed: false };
}

async function exportFeeds(feeds: Feed[]): Promise<OpmlOutcome> {
  const path = await invoke<string | null>("export_file", {
    suggestedName: OPML_EXPORT_NAME,
    text: writeOpml(feeds, new Date()),
  });
  return path === null ? null : { text: exportResultText(feeds.length, path), failed: false };
}

export interface OpmlTransfer {
  outcome: OpmlOutcome;
  /** True while a file dialog is open or its file is being read. */
  busy: boolean;
  importFile: () => void;
  exportFile: () => void;
}

/**
 * OPML files in and out through the desktop's own file dialogs. A cancelled
 * dialog changes nothing and clears nothing; a failure becomes the outcome.
 */
export function useOpmlTransfer(
  feeds: Feed[],
  onImportFeeds: (feeds: Feed[]) => void,
): OpmlTransfer {
  const [outcome, setOutcome] = useState<OpmlOutcome>(null);
  const [busy, setBusy] = useState(false);
  // The user may sit in the dialog for a while; duplicates are checked
  // against the feeds as they are when the file arrives.
  const latestFeeds = useRef(feeds);
  useEffect(() => {
    latestFeeds.current = feeds;
  }, [feeds]);

  const run = useCallback(async (work: () => Promise<OpmlOutcome>) => {
    setBusy(true);
    try {
      const result = await work();
      if (result) setOutcome(result);
    } catch (error: unknown) {
      setOutcome({ text: failureText(error), failed: true });
    } finally {
      setBusy(false);
    }
  }, []);

  const importFile = useCallback(
    () => void run(() => importFeeds(() => latestFeeds.current, onImportFeeds)),
    [run, onImportFeeds],
  );
  const exportFile = useCallback(() => void run(() => exportFeeds(latestFeeds.current)), [run]);
  return { outcome, busy, importFile, exportFile };
}
