// "Save for later" on an entry: its label follows the entry's state, so the
// same button and key take a saved entry out again. No React.

import type { EntryAction } from "./FeedEntry";

export function saveLabel(saved: boolean): string {
  return saved ? "Remove from saved" : "Save for later";
}

/** The entry action that saves an entry, or takes a saved one out. */
export function saveAction(saved: boolean, setSaved: (saved: boolean) => void): EntryAction {
  return { label: saveLabel(saved), key: "s", run: () => setSaved(!saved) };
}
