import { useId, useState, type FormEvent } from "react";
import Dialog from "./Dialog";
import SettingsButtons from "./settings/SettingsButtons";

export interface CombineFeedsDialogProps {
  /** How many feeds are being combined. */
  count: number;
  onCombine: (name: string) => void;
  onCancel: () => void;
}

/** Asks for the name of a new combined tile. Opens over the feed dialog. */
export default function CombineFeedsDialog({ count, onCombine, onCancel }: CombineFeedsDialogProps) {
  const fieldId = useId();
  const [name, setName] = useState("");
  const [error, setError] = useState("");

  function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    // An empty field never gets here: the field is required.
    if (name.trim() === "") {
      setError("Please enter a name");
      return;
    }
    onCombine(name.trim());
  }

  return (
    <Dialog frame="feed-manager" title="Combine into one tile" onClose={onCancel}>
      <form className="combine-form" onSubmit={submit}>
        <p className="form-intro">
          {`${count} feeds will show as one list, newest first. Their own tiles make way for it.`}
        </p>
        <div className="form-group">
          <label htmlFor={fieldId}>Tile name</label>
          <input
            id={fieldId}
            type="text"
            required
            placeholder="e.g., Morning reading"
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        </div>
        {error ? <p className="error-message">{error}</p> : null}
        <SettingsButtons onCancel={onCancel} submitLabel="Combine" />
      </form>
    </Dialog>
  );
}
