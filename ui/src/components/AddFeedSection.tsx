import { useState, type FormEvent } from "react";
import type { Feed } from "../model/appData";
import { useFeedAddressCheck } from "../hooks/useFeedAddressCheck";
import { feedFromDiscovered, type DiscoveredFeed } from "../model/feedDiscovery";
import { FEED_PRESETS, feedFromForm } from "../model/feedForm";
import DiscoveredFeedList from "./DiscoveredFeedList";

export interface AddFeedSectionProps {
  onAddFeed: (feed: Feed) => void;
}

/** The feed dialog's form, with the quick-add presets that fill it in. */
export default function AddFeedSection({ onAddFeed }: AddFeedSectionProps) {
  const [url, setUrl] = useState("");
  const [title, setTitle] = useState("");
  const [error, setError] = useState("");
  const { checking, check: checkAddress } = useFeedAddressCheck();
  // A page that offers several feeds: the feed being added and its choices.
  const [choice, setChoice] = useState<{ feed: Feed; feeds: DiscoveredFeed[] } | null>(null);

  function add(feed: Feed) {
    onAddFeed(feed);
    setUrl("");
    setTitle("");
    setChoice(null);
  }

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (checking) return;
    const result = feedFromForm(url, title, Date.now());
    if ("error" in result) {
      setError(result.error);
      return;
    }
    setError("");
    setChoice(null);
    // A feed added without a title is named by its own, as a reader would.
    const check = await checkAddress(result.feed, { ownTitle: title.trim() === "" });
    if (check.kind === "feed") add(check.title ? { ...result.feed, title: check.title } : result.feed);
    else if (check.kind === "none") setError("No feed found at this address");
    else if (check.feeds.length === 1) add(feedFromDiscovered(result.feed, title, check.feeds[0]));
    else setChoice({ feed: result.feed, feeds: check.feeds });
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
        <button type="submit" className="btn-primary" aria-busy={checking}>
          Add Feed
        </button>
        {checking ? (
          <p className="form-status" role="status">
            Checking address...
          </p>
        ) : null}
      </form>
      {choice ? (
        <DiscoveredFeedList
          feeds={choice.feeds}
          onPick={(link) => add(feedFromDiscovered(choice.feed, title, link))}
          onCancel={() => setChoice(null)}
        />
      ) : null}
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
