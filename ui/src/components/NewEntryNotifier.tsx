import type { AppData } from "../model/appData";
import { useNewEntryNotifications } from "../hooks/useNewEntryNotifications";

/** Follows the notifying tiles' answers; a component of its own, so each
 *  answer draws only this, not the page. */
export default function NewEntryNotifier({ data }: { data: AppData }) {
  useNewEntryNotifications(data);
  return null;
}
