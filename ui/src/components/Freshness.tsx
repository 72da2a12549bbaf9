import { useId, useState } from "react";
import { useNow } from "../hooks/useNow";
import { exactTimeText, lastUpdatedText, updatedText } from "../model/freshness";
import DetailsButton from "./DetailsButton";

export interface FreshnessLineProps {
  fetchedAt: number | null;
}

/** The quiet line under a tile's data: "Updated 5 min ago", renewed every
 *  minute, with the exact time as its tooltip. */
export function FreshnessLine({ fetchedAt }: FreshnessLineProps) {
  const now = useNow();
  return (
    <p className="tile-freshness" title={fetchedAt === null ? undefined : exactTimeText(fetchedAt)}>
      {updatedText(fetchedAt, now)}
    </p>
  );
}

export interface StaleNoticeProps {
  fetchedAt: number | null;
  /** The host's (or the bridge's) own text of the failure; no details when empty. */
  failure: string;
}

/** Beside a tile's error view: when the data was last good, and the failure
 *  itself behind a toggle. */
export function StaleNotice({ fetchedAt, failure }: StaleNoticeProps) {
  const now = useNow();
  const [open, setOpen] = useState(false);
  const detailsId = useId();
  return (
    <div className="stale-notice">
      <p
        className="tile-freshness"
        title={fetchedAt === null ? undefined : exactTimeText(fetchedAt)}
      >
        {lastUpdatedText(fetchedAt, now)}
      </p>
      {failure ? (
        <>
          <DetailsButton open={open} controls={detailsId} onToggle={() => setOpen((shown) => !shown)} />
          {open ? (
            <p id={detailsId} className="error-details">
              {failure}
            </p>
          ) : null}
        </>
      ) : null}
    </div>
  );
}
