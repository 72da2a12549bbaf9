import type { Watch } from "../model/appData";
import AddWatchForm from "./AddWatchForm";
import Dialog from "./Dialog";
import SymbolGuide from "./SymbolGuide";
import WatchList from "./WatchList";
import WatchPresets from "./WatchPresets";

export interface MarketWatchManagerProps {
  watches: Watch[];
  onAddWatch: (watch: Watch) => void;
  onRemoveWatch: (watchId: string) => void;
  /** Opens the settings of a watch from its entry in the list. */
  onEditWatch: (watchId: string) => void;
  onClose: () => void;
  /** Set while a dialog opened from this one is on top. */
  inert?: boolean;
}

/** The watch dialog, drawn in the feed dialog's frame. It changes nothing
 *  itself: additions, edits and removals go to the owner of the watch list. */
export default function MarketWatchManager({
  watches,
  onAddWatch,
  onRemoveWatch,
  onEditWatch,
  onClose,
  inert,
}: MarketWatchManagerProps) {
  return (
    <Dialog frame="feed-manager" title="Market Watch Manager" onClose={onClose} inert={inert}>
      <AddWatchForm onAddWatch={onAddWatch} />
      <WatchPresets onAddWatch={onAddWatch} />
      <WatchList watches={watches} onEditWatch={onEditWatch} onRemoveWatch={onRemoveWatch} />
      <SymbolGuide />
    </Dialog>
  );
}
