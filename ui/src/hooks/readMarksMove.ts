import { parseReadState, readMarkRefs } from "../model/readState";
import type { EntryStateStore } from "./entryStateStore";
import type { EntryStorePort } from "./entryStorePort";

/** Where earlier builds kept the read marks, in the web view's local storage. */
export const OLD_READ_MARKS_KEY = "readEntries";

/** Marks per set_entry_state call: one call stays small however many there are. */
const READ_MARKS_PER_CALL = 500;

/**
 * Moves the read marks earlier builds kept in local storage into the entry
 * store, once. They count at once; they go to the store in calls of
 * READ_MARKS_PER_CALL, one after another, and the old copy goes only when
 * the store took every call, so a refused one leaves it for the next start
 * (marking an entry read twice does no harm). Resolves when done or given up.
 */
export async function moveOldReadMarks(storage: Storage, port: EntryStorePort, states: EntryStateStore): Promise<void> {
  let text: string | null;
  try {
    text = storage.getItem(OLD_READ_MARKS_KEY);
  } catch {
    return;
  }
  if (text === null) return;
  const marks = readMarkRefs(parseReadState(text));
  states.show(marks, { read: true });
  for (let start = 0; start < marks.length; start += READ_MARKS_PER_CALL) {
    try {
      await port.setEntryState(marks.slice(start, start + READ_MARKS_PER_CALL), { read: true });
    } catch {
      return;
    }
  }
  try {
    storage.removeItem(OLD_READ_MARKS_KEY);
  } catch {
    // Kept, and moved again at the next start.
  }
}
