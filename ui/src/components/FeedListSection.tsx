import { useId, useState } from "react";
import type { Feed } from "../model/appData";
import { shownName } from "../model/htmlText";
import CombineFeedsDialog from "./CombineFeedsDialog";
import EditRemoveButtons from "./EditRemoveButtons";

export interface FeedListSectionProps {
  feeds: Feed[];
  onRemoveFeed: (feedId: string) => void;
  /** Makes one combined tile named `name` of the feeds. */
  onCombineFeeds: (feedIds: string[], name: string) => void;
  onEditFeed: (feedId: string) => void;
}

const COMBINE_HINT = "Select two or more feeds to combine them into one tile.";

/** The feed dialog's list of subscribed feeds, each with its Edit and Remove
 *  buttons and a checkbox for combining several into one tile. */
export default function FeedListSection({ feeds, onRemoveFeed, onCombineFeeds, onEditFeed }: FeedListSectionProps) {
  const hintId = useId();
  const [checked, setChecked] = useState<ReadonlySet<string>>(new Set());
  const [naming, setNaming] = useState(false);
  const [status, setStatus] = useState("");
  // Removed feeds leave the selection; the list order is the combined order.
  const selected = feeds.filter((feed) => checked.has(feed.id)).map((feed) => feed.id);
  const canCombine = selected.length >= 2;

  function toggle(feedId: string) {
    setChecked((before) => {
      const after = new Set(before);
      if (!after.delete(feedId)) after.add(feedId);
      return after;
    });
  }

  function combine(name: string) {
    onCombineFeeds(selected, name);
    setStatus(`Combined ${selected.length} feeds into “${name}”`);
    setChecked(new Set());
    setNaming(false);
  }

  return (
    <section className="feeds-list-section">
      <h3>Your Feeds ({feeds.length})</h3>
      {feeds.length === 0 ? (
        <p className="empty-message">No feeds added yet</p>
      ) : (
        <>
          <div className="combine-bar">
            {/* Not disabled: focus comes back here when the name dialog
                closes, and a disabled button cannot hold it. */}
            <button
              type="button"
              className="btn-secondary btn-small"
              aria-disabled={!canCombine}
              aria-describedby={hintId}
              onClick={() => {
                if (canCombine) setNaming(true);
              }}
            >
              Combine into one tile…
            </button>
            <span id={hintId} className="form-help">
              {canCombine ? `${selected.length} feeds selected` : COMBINE_HINT}
            </span>
          </div>
          <p className="form-status" role="status">
            {status}
          </p>
          <ul className="feeds-list">
            {feeds.map((feed) => (
              <li key={feed.id} className="feed-item">
                <input
                  type="checkbox"
                  className="feed-select"
                  aria-label={shownName(feed.title)}
                  checked={checked.has(feed.id)}
                  onChange={() => toggle(feed.id)}
                />
                <div className="feed-info">
                  <h4>
                    <bdi>{shownName(feed.title)}</bdi>
                  </h4>
                  <p className="feed-url">{shownName(feed.url)}</p>
                </div>
                <EditRemoveButtons
                  name={shownName(feed.title)}
                  onEdit={() => onEditFeed(feed.id)}
                  onRemove={() => onRemoveFeed(feed.id)}
                />
              </li>
            ))}
          </ul>
        </>
      )}
      {naming ? (
        <CombineFeedsDialog
          count={selected.length}
          onCombine={combine}
          onCancel={() => setNaming(false)}
        />
      ) : null}
    </section>
  );
}
