import type { Feed } from "../model/appData";
import { shownName } from "../model/htmlText";

export interface FeedListSectionProps {
  feeds: Feed[];
  onRemoveFeed: (feedId: string) => void;
  onEditFeed: (feedId: string) => void;
}

/** The feed dialog's list of subscribed feeds, each with its Edit and Remove
 *  buttons. */
export default function FeedListSection({ feeds, onRemoveFeed, onEditFeed }: FeedListSectionProps) {
  return (
    <section className="feeds-list-section">
      <h3>Your Feeds ({feeds.length})</h3>
      {feeds.length === 0 ? (
        <p className="empty-message">No feeds added yet</p>
      ) : (
        <ul className="feeds-list">
          {feeds.map((feed) => (
            <li key={feed.id} className="feed-item">
              <div className="feed-info">
                <h4>
                  <bdi>{shownName(feed.title)}</bdi>
                </h4>
                <p className="feed-url">{shownName(feed.url)}</p>
              </div>
              <button
                type="button"
                className="btn-secondary btn-small"
                aria-label={`Edit ${shownName(feed.title)}`}
                onClick={() => onEditFeed(feed.id)}
              >
                Edit
              </button>
              <button
                type="button"
                className="btn-danger btn-small"
                aria-label={`Remove ${shownName(feed.title)}`}
                onClick={() => onRemoveFeed(feed.id)}
              >
                Remove
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
