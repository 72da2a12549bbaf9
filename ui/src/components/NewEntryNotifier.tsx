import { memo } from "react";
import type { AppData } from "../model/appData";
import { useNewEntryNotifications } from "../hooks/useNewEntryNotifications";

/** Follows the notifying tiles' answers; a component of its own, so each
 *  answer draws only this, not the page, and the page's own changes draw it
 *  only when the document changed. */
function NewEntryNotifier({ data }: { data: AppData }) {
  useNewEntryNotifications(data);
  return null;
}

export default memo(NewEntryNotifier);
