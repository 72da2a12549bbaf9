import { useState, type FormEvent } from "react";
import type { Feed } from "../model/appData";
import { FEED_PRESETS, feedFromForm } from "../model/feedForm";

export interface FeedManagerProps {
  feeds: Feed[];
  onAddFeed: (feed: Feed) => void;
  onRemoveFeed: (feedId: string) => void;
  onClose: () => void;
}

/** The "Manage Feeds" dialog. It changes nothing itself: additions and
 *  removals go to the owner of the feed list. */
export default function FeedManager({ feeds, onAddFeed, onRemoveFeed, onClose }: FeedManagerProps) {
  const [url, setUrl] = useState("");
  const [title, setTitle] = useState("");
  const [error, setError] = useState("");

  function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const result = feedFromForm(url, title, Date.now());
    if ("error" in result) {
      setError(result.error);
      return;
    }
    setError("");
    onAddFeed(result.feed);
    setUrl("");
    setTitle("");
  }

  return (
    <div className="feed-manager-overlay" onClick={onClose}>
      <div className="feed-manager" onClick={(event) => event.stopPropagation()}>
        <div className="feed-manager-header">
          <h2>Manage Feeds</h2>
          <button type="button" className="btn-close" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="feed-manager-content">
          <section className="add-feed-section">
            <h3>Add New Feed</h3>
            <form onSubmit={submit}>
              <div className="form-group">
                <label htmlFor="feed-title">Title (optional)</label>
                <input
                  id="feed-title"
                  type="text"
                  placeholder="My Favorite Blog"
                  value={title}
                  onChange={(event) => setTitle(event.target.value)}
                />
              </div>
              <div className="form-group">
                <label htmlFor="feed-url">RSS Feed URL *</label>
                <input
                  id="feed-url"
                  type="text"
                  required
                  placeholder="https://example.com/feed.xml"
                  value={url}
                  onChange={(event) => setUrl(event.target.value)}
                />
              </div>
              {error ? <p className="error-message">{error}</p> : null}
              <button type="submit" className="btn-primary">
                Add Feed
              </button>
            </form>
            <div className="popular-feeds">
              <h4>Quick Add</h4>
              <div className="quick-add-buttons">
                {FEED_PRESETS.map((preset) => (
                  <button
                    key={preset.title}
                    type="button"
                    className="btn-secondary btn-small"
                    onClick={() => {
                      setTitle(preset.title);
                      setUrl(preset.url);
                    }}
                  >
                    {preset.title}
                  </button>
                ))}
              </div>
            </div>
          </section>
          <section className="feeds-list-section">
            <h3>Your Feeds ({feeds.length})</h3>
            {feeds.length === 0 ? (
              <p className="empty-message">No feeds added yet</p>
            ) : (
              <ul className="feeds-list">
                {feeds.map((feed) => (
                  <li key={feed.id} className="feed-item">
                    <div className="feed-info">
                      <h4>{feed.title}</h4>
                      <p className="feed-url">{feed.url}</p>
                    </div>
                    <button
                      type="button"
                      className="btn-danger btn-small"
                      onClick={() => onRemoveFeed(feed.id)}
                    >
                      Remove
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>
      </div>
    </div>
  );
}
