import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../host";
import type { AppData } from "../model/appData";
import { failureText } from "../model/failureText";
import { OPML_EXPORT_NAME } from "../model/hostContract";
import { bytesFromBase64, decodeXmlBytes, readOpml, writeOpml } from "../model/opml";
import { listedFeedCount, subscriptionList } from "../tiles/opmlExport";
import {
  NO_FEEDS_TEXT,
  NOT_OPML_TEXT,
  exportResultText,
  importChanges,
  importResultText,
  planImport,
  type ImportPlan,
} from "../tiles/opmlImport";

/** The line that says what the last import or export did; null before any. */
export type OpmlOutcome = { text: string; failed: boolean } | null;

/** The feeds and tiles an import or export works from. */
export type Subscriptions = Pick<AppData, "feeds" | "tiles">;

async function importList(
  current: () => Subscriptions,
  onImport: (plan: ImportPlan) => void,
): Promise<OpmlOutcome> {
  // The host titles the dialog and offers OPML and XML files itself.
  const base64 = await invoke<string | null>("import_file");
  if (base64 === null) return null;
  const entries = readOpml(decodeXmlBytes(bytesFromBase64(base64)));
  if (entries === null) return { text: NOT_OPML_TEXT, failed: true };
  if (entries.length === 0) return { text: NO_FEEDS_TEXT, failed: true };
  const plan = planImport(entries, current(), Date.now());
  if (importChanges(plan)) onImport(plan);
  return { text: importResultText(plan), failed: false };
}

async function exportList(subscriptions: Subscriptions): Promise<OpmlOutcome> {
  const list = subscriptionList(subscriptions);
  const path = await invoke<string | null>("export_file", {
    suggestedName: OPML_EXPORT_NAME,
    text: writeOpml(list, new Date()),
  });
  return path === null ? null : { text: exportResultText(listedFeedCount(list), path), failed: false };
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
  subscriptions: Subscriptions,
  onImport: (plan: ImportPlan) => void,
): OpmlTransfer {
  const [outcome, setOutcome] = useState<OpmlOutcome>(null);
  const [busy, setBusy] = useState(false);
  // The user may sit in the dialog for a while; duplicates are checked
  // against the feeds and tiles as they are when the file arrives.
  const latest = useRef(subscriptions);
  useEffect(() => {
    latest.current = subscriptions;
  }, [subscriptions]);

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
    () => void run(() => importList(() => latest.current, onImport)),
    [run, onImport],
  );
  const exportFile = useCallback(() => void run(() => exportList(latest.current)), [run]);
  return { outcome, busy, importFile, exportFile };
}
