import type { Feed } from "../model/appData";
import AddFeedSection from "./AddFeedSection";
import Dialog from "./Dialog";
import FeedListSection from "./FeedListSection";
import OpmlTransfer from "./OpmlTransfer";

export interface FeedManagerProps {
  feeds: Feed[];
  onAddFeed: (feed: Feed) => void;
  /** Adds the feeds of an imported list, each with its tile, in one step. */
  onImportFeeds: (feeds: Feed[]) => void;
  onRemoveFeed: (feedId: string) => void;
  onClose: () => void;
}

/** The "Manage Feeds" dialog. It changes nothing itself: additions and
 *  removals go to the owner of the feed list. */
export default function FeedManager({
  feeds,
  onAddFeed,
  onImportFeeds,
  onRemoveFeed,
  onClose,
}: FeedManagerProps) {
  return (
    <Dialog frame="feed-manager" title="Manage Feeds" onClose={onClose}>
      <AddFeedSection onAddFeed={onAddFeed} />
      <OpmlTransfer feeds={feeds} onImportFeeds={onImportFeeds} />
      <FeedListSection feeds={feeds} onRemoveFeed={onRemoveFeed} />
    </Dialog>
  );
}
