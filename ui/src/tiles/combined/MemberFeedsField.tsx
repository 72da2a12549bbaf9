import { useRef, useState } from "react";
import type { Feed } from "../../model/appData";
import { feedsToAdd } from "./settingsRules";

export interface MemberFeedsFieldProps {
  /** Every feed, to name the members and to choose new ones from. */
  feeds: readonly Feed[];
  /** The members, in order. */
  value: readonly string[];
  onChange: (feedIds: string[]) => void;
  /** Shown under the list, which is then marked invalid. */
  error?: string;
}

/** "Feeds": the combined tile's feeds, each with a Remove button, and a
 *  choice of the other feeds to add. */
export default function MemberFeedsField({ feeds, value, onChange, error }: MemberFeedsFieldProps) {
  const byId = new Map(feeds.map((feed) => [feed.id, feed]));
  const others = feedsToAdd(feeds, value);
  const [chosen, setChosen] = useState("");
  const picked = others.some((feed) => feed.id === chosen) ? chosen : (others[0]?.id ?? "");
  // A removed member's button goes with it; focus waits at the choice below.
  const choice = useRef<HTMLSelectElement>(null);

  return (
    <fieldset className="settings-group member-feeds">
      <legend>Feeds</legend>
      <ul className="member-feed-list">
        {value.map((id) => {
          const title = byId.get(id)?.title ?? id;
          return (
            <li key={id} className="member-feed">
              <span className="member-feed-title">{title}</span>
              <button
                type="button"
                className="btn-danger btn-small"
                aria-label={`Remove ${title} from this tile`}
                onClick={() => {
                  onChange(value.filter((member) => member !== id));
                  choice.current?.focus();
                }}
              >
                Remove
              </button>
            </li>
          );
        })}
      </ul>
      <div className="member-feed-add">
        <label htmlFor="settings-add-feed">Add a feed</label>
        <select
          id="settings-add-feed"
          ref={choice}
          value={picked}
          disabled={others.length === 0}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? "settings-feeds-error" : undefined}
          onChange={(event) => setChosen(event.target.value)}
        >
          {others.length === 0 ? <option value="">Every feed is in this tile</option> : null}
          {others.map((feed) => (
            <option key={feed.id} value={feed.id}>
              {feed.title}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="btn-secondary btn-small"
          disabled={others.length === 0}
          onClick={() => onChange([...value, picked])}
        >
          Add
        </button>
      </div>
      {error ? (
        <p id="settings-feeds-error" className="error-message">
          {error}
        </p>
      ) : null}
    </fieldset>
  );
}
