import { useId, useState } from "react";
import { failedMembersText } from "../../model/combinedEntries";
import DetailsButton from "../../components/DetailsButton";

export interface MemberFailure {
  title: string;
  /** The host's (or the bridge's) own text of the failure. */
  failure: string;
}

export interface MemberFailuresProps {
  failures: readonly MemberFailure[];
  total: number;
}

/** Under a combined tile's list: how many of its feeds could not be updated,
 *  with each one's failure behind "Details". Nothing while all are well. */
export default function MemberFailures({ failures, total }: MemberFailuresProps) {
  const [open, setOpen] = useState(false);
  const detailsId = useId();
  if (failures.length === 0) return null;
  return (
    <div className="member-failures">
      <p className="tile-freshness" role="status">
        {failedMembersText(failures.length, total)}
      </p>
      <DetailsButton open={open} controls={detailsId} onToggle={() => setOpen((shown) => !shown)} />
      {open ? (
        <ul id={detailsId} className="error-details">
          {failures.map(({ title, failure }, index) => (
            <li key={index}>{`${title}: ${failure || "no details"}`}</li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
