import type { Feed } from "../model/appData";
import AddFeedSection from "./AddFeedSection";
import Dialog from "./Dialog";
import FeedListSection from "./FeedListSection";

export interface FeedManagerProps {
  feeds: Feed[];
  onAddFeed: (feed: Feed) => void;
  onRemoveFeed: (feedId: string) => void;
  onClose: () => void;
}

/** The "Manage Feeds" dialog. It changes nothing itself: additions and
 *  removals go to the owner of the feed list. */
export default function FeedManager({ feeds, onAddFeed, onRemoveFeed, onClose }: FeedManagerProps) {
  return (
    <Dialog frame="feed-manager" title="Manage Feeds" onClose={onClose}>
      <AddFeedSection onAddFeed={onAddFeed} />
      <FeedListSection feeds={feeds} onRemoveFeed={onRemoveFeed} />
    </Dialog>
  );
}
