// What the page tells the user when the stored document cannot be read or a
// save fails: the texts, and which load failures mean the stored text itself
// is unusable (so it must be kept before anything may replace it).

import { failureText } from "./failureText";
import { UNREADABLE_DATA_ERROR_PREFIX } from "./hostContract";

/** Whether `load_app_data` failed because of what the file holds (or its
 *  reading), as opposed to not finding the data folder at all. */
export function isUnreadableStoredText(failure: unknown): boolean {
  return typeof failure === "string" && failure.startsWith(UNREADABLE_DATA_ERROR_PREFIX);
}

/** After the unusable file was kept as `keptAs` (null: there was no file left
 *  to keep). */
export function keptNotice(keptAs: string | null): string {
  return keptAs
    ? `Your saved data could not be read. The file was kept as ${keptAs}; the app starts empty.`
    : "Your saved data could not be read; the app starts empty.";
}

/** When even the copy failed: nothing is saved, so the file stays as it is. */
export function keepFailedNotice(failure: unknown): string {
  return (
    `Your saved data could not be read, and no copy of it could be kept (${failureText(failure)}). ` +
    "The app starts empty and saves nothing, so the file stays as it is."
  );
}

export function saveFailedNotice(failure: unknown): string {
  return `Changes could not be saved: ${failureText(failure)}`;
}
