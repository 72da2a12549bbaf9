import type { Feed, Tile } from "../model/appData";
import type { ImportPlan } from "../tiles/opmlImport";
import AddFeedSection from "./AddFeedSection";
import Dialog from "./Dialog";
import FeedListSection from "./FeedListSection";
import OpmlTransfer from "./OpmlTransfer";
import SavedTileSection from "./SavedTileSection";

export interface FeedManagerProps {
  feeds: Feed[];
  /** The tiles, which an OPML export follows and an import adds to. */
  tiles: Tile[];
  onAddFeed: (feed: Feed) => void;
  /** Adds an imported list's feeds and tiles in one step. */
  onImport: (plan: ImportPlan) => void;
  onRemoveFeed: (feedId: string) => void;
  /** Makes one combined tile of the feeds in place of their own tiles. */
  onCombineFeeds: (feedIds: string[], name: string) => void;
  /** Opens the settings of a feed from its entry in the list. */
  onEditFeed: (feedId: string) => void;
  /** Whether the page has its saved entries tile. */
  hasSavedTile: boolean;
  onAddSavedTile: () => void;
  onClose: () => void;
  /** Set while a dialog opened from this one is on top. */
  inert?: boolean;
}

/** The "Manage Feeds" dialog. It changes nothing itself: additions, edits
 *  and removals go to the owner of the feed list. */
export default function FeedManager({
  feeds,
  tiles,
  onAddFeed,
  onImport,
  onRemoveFeed,
  onCombineFeeds,
  onEditFeed,
  hasSavedTile,
  onAddSavedTile,
  onClose,
  inert,
}: FeedManagerProps) {
  return (
    <Dialog frame="feed-manager" title="Manage Feeds" onClose={onClose} inert={inert}>
      <AddFeedSection onAddFeed={onAddFeed} />
      <OpmlTransfer feeds={feeds} tiles={tiles} onImport={onImport} />
      <SavedTileSection hasTile={hasSavedTile} onAddTile={onAddSavedTile} />
      <FeedListSection
        feeds={feeds}
        onRemoveFeed={onRemoveFeed}
        onCombineFeeds={onCombineFeeds}
        onEditFeed={onEditFeed}
      />
    </Dialog>
  );
}
