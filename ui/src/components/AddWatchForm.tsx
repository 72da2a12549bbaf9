import { useState, type FormEvent } from "react";
import type { Watch } from "../model/appData";
import { watchFromForm } from "../model/watchForm";

export interface AddWatchFormProps {
  onAddWatch: (watch: Watch) => void;
}

/** The watch dialog's form for a new watch. Blank input is ignored without a
 *  message and the typed text stays; an added watch empties the fields. */
export default function AddWatchForm({ onAddWatch }: AddWatchFormProps) {
  const [name, setName] = useState("");
  const [symbolsText, setSymbolsText] = useState("");

  function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const watch = watchFromForm(name, symbolsText, Date.now());
    if (!watch) return;
    onAddWatch(watch);
    setName("");
    setSymbolsText("");
  }

  return (
    <form className="feed-form" onSubmit={submit}>
      <div className="form-group">
        <label htmlFor="watch-name">Watch Name</label>
        <input
          id="watch-name"
          type="text"
          required
          placeholder="e.g., My Portfolio"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
      </div>
      <div className="form-group">
        <label htmlFor="watch-symbols">
          Symbols (comma-separated)
          <span id="watch-symbols-help" className="form-help">
            e.g., AAPL,MSFT,^DJI
          </span>
        </label>
        {/* The example is help, not part of the field's name. */}
        <input
          id="watch-symbols"
          aria-label="Symbols (comma-separated)"
          aria-describedby="watch-symbols-help"
          type="text"
          required
          placeholder="AAPL,MSFT,GOOGL"
          value={symbolsText}
          onChange={(event) => setSymbolsText(event.target.value)}
        />
      </div>
      <button type="submit" className="btn-primary btn-full">
        Add Market Watch
      </button>
    </form>
  );
}
