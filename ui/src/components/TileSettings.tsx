import type { SettingsChanges } from "../model/tileSettings";
import type { SettingsTarget } from "../tiles/settingsTarget";
import Dialog from "./Dialog";

export interface TileSettingsProps {
  target: SettingsTarget;
  /** The records the user changed; empty when nothing changed. */
  onSave: (changes: SettingsChanges) => void;
  /** Splits a combined tile into one plain tile per feed. */
  onSplit: (tileId: string) => void;
  onClose: () => void;
  /** Where focus goes on closing when the button that opened it is gone. */
  returnFocus?: () => HTMLElement | null;
}

/** The "Tile settings" dialog, with the form of the tile's kind. It changes
 *  nothing itself: Save hands the changed records to the owner of the
 *  document, then closes. */
export default function TileSettings({ target: { Form, target }, onSave, onSplit, onClose, returnFocus }: TileSettingsProps) {
  return (
    <Dialog frame="feed-manager" title="Tile settings" onClose={onClose} returnFocus={returnFocus}>
      <Form
        target={target}
        onSave={(changes) => {
          onSave(changes);
          onClose();
        }}
        onSplit={(tileId) => {
          onSplit(tileId);
          onClose();
        }}
        onCancel={onClose}
      />
    </Dialog>
  );
}
