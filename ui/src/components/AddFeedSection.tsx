import { useState, type FormEvent } from "react";
import type { Feed } from "../model/appData";
import { FEED_PRESETS, feedFromForm } from "../model/feedForm";

export interface AddFeedSectionProps {
  onAddFeed: (feed: Feed) => void;
}

/** The feed dialog's form, with the quick-add presets that fill it in. */
export default function AddFeedSection({ onAddFeed }: AddFeedSectionProps) {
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
  );
}
