import type { DiscoveredFeed } from "../model/feedDiscovery";
import { shownName } from "../model/htmlText";

export interface DiscoveredFeedListProps {
  feeds: DiscoveredFeed[];
  onPick: (feed: DiscoveredFeed) => void;
  onCancel: () => void;
}

/** The short list of feeds a page advertises, when it names more than one. */
export default function DiscoveredFeedList({ feeds, onPick, onCancel }: DiscoveredFeedListProps) {
  return (
    <div className="discovered-feeds" role="group" aria-labelledby="discovered-feeds-heading">
      <h4 id="discovered-feeds-heading">This page offers several feeds. Pick one:</h4>
      <ul>
        {feeds.map((feed) => (
          <li key={feed.url}>
            <button type="button" className="btn-secondary btn-small" onClick={() => onPick(feed)}>
              <span className="discovered-feed-title">
                <bdi>{shownName(feed.title || feed.url)}</bdi>
              </span>
              <span className="discovered-feed-url">
                <bdi>{shownName(feed.url)}</bdi>
              </span>
            </button>
          </li>
        ))}
      </ul>
      <button type="button" className="btn-small btn-link" onClick={onCancel}>
        Cancel
      </button>
    </div>
  );
}
