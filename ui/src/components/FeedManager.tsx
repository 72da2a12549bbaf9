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
  /** Opens the settings of a feed from its entry in the list. */
  onEditFeed: (feedId: string) => void;
  onClose: () => void;
  /** Set while a dialog opened from this one is on top. */
  inert?: boolean;
}

/** The "Manage Feeds" dialog. It changes nothing itself: additions, edits
 *  and removals go to the owner of the feed list. */
export default function FeedManager({
  feeds,
  onAddFeed,
  onImportFeeds,
  onRemoveFeed,
  onEditFeed,
  onClose,
  inert,
}: FeedManagerProps) {
  return (
    <Dialog frame="feed-manager" title="Manage Feeds" onClose={onClose} inert={inert}>
      <AddFeedSection onAddFeed={onAddFeed} />
      <OpmlTransfer feeds={feeds} onImportFeeds={onImportFeeds} />
      <FeedListSection feeds={feeds} onRemoveFeed={onRemoveFeed} onEditFeed={onEditFeed} />
    </Dialog>
  );
}
