import { invoke } from "../host";
import { parseAppData, type AppData } from "../model/appData";
import { isUnreadableStoredText, keepFailedNotice, keptNotice } from "../model/notices";

/** What loading the stored document came to. */
export interface StoredDocument {
  /** The stored records; null when there were none to use. */
  stored: AppData | null;
  /** Whether saves may go to the host from now on: never when an unreadable
   *  stored document could not be kept. */
  saves: "open" | "shut";
  /** What the user is told about it; null when nothing. */
  notice: string | null;
}

async function keepUnreadable(): Promise<StoredDocument> {
  try {
    const keptAs = await invoke<string | null>("keep_unreadable_app_data");
    return { stored: null, saves: "open", notice: keptNotice(keptAs) };
  } catch (error) {
    console.error("Failed to keep data:", error);
    return { stored: null, saves: "shut", notice: keepFailedNotice(error) };
  }
}

/**
 * Loads the stored document from the host. When the stored text itself
 * cannot be used, the host first keeps the file as a dated copy; if that
 * fails, saves stay shut, so the user's file is never replaced without a
 * copy. A missing data folder is logged and starts empty.
 */
export async function loadStoredDocument(): Promise<StoredDocument> {
  let text: string;
  try {
    text = await invoke<string>("load_app_data");
  } catch (error) {
    console.error("Failed to load data:", error);
    return isUnreadableStoredText(error)
      ? keepUnreadable()
      : { stored: null, saves: "open", notice: null };
  }
  try {
    return { stored: parseAppData(text), saves: "open", notice: null };
  } catch (error) {
    console.error("Failed to load data:", error);
    return keepUnreadable();
  }
}
