import type { SettingsChanges, SettingsTarget } from "../model/tileSettings";
import Dialog from "./Dialog";
import FeedSettings from "./settings/FeedSettings";
import WatchSettings from "./settings/WatchSettings";

export interface TileSettingsProps {
  target: SettingsTarget;
  /** The records the user changed; empty when nothing changed. */
  onSave: (changes: SettingsChanges) => void;
  onClose: () => void;
  /** Where focus goes on closing when the button that opened it is gone. */
  returnFocus?: () => HTMLElement | null;
}

/** The "Tile settings" dialog. It changes nothing itself: Save hands the
 *  changed records to the owner of the document, then closes. */
export default function TileSettings({ target, onSave, onClose, returnFocus }: TileSettingsProps) {
  const save = (changes: SettingsChanges) => {
    onSave(changes);
    onClose();
  };
  return (
    <Dialog frame="feed-manager" title="Tile settings" onClose={onClose} returnFocus={returnFocus}>
      {target.kind === "feed" ? (
        <FeedSettings feed={target.feed} tile={target.tile} onSave={save} onCancel={onClose} />
      ) : (
        <WatchSettings watch={target.watch} onSave={save} onCancel={onClose} />
      )}
    </Dialog>
  );
}
