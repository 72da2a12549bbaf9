import { useState, type FormEvent } from "react";
import type { Watch } from "../model/appData";
import { WATCH_PRESETS, newWatch, symbolListText, watchFromForm } from "../model/watchForm";
import Dialog from "./Dialog";
import EditRemoveButtons from "./EditRemoveButtons";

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

const guide: readonly (readonly [string, string])[] = [
  ["Indices:", " ^DJI, ^IXIC, ^GSPC, ^RUT, ^VIX"],
  ["Commodities:", " GC=F (Gold), CL=F (Oil), NG=F (Gas)"],
  ["Forex:", " EURUSD=X, GBPUSD=X"],
  ["Crypto:", " BTC-USD, ETH-USD, SOL-USD"],
  ["Stocks:", " Regular tickers (AAPL, MSFT, GOOGL)"],
];

/** The watch dialog, drawn in the feed dialog's frame. Blank input is
 *  ignored without a message. */
export default function MarketWatchManager({
  watches,
  onAddWatch,
  onRemoveWatch,
  onEditWatch,
  onClose,
  inert,
}: MarketWatchManagerProps) {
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
    <Dialog frame="feed-manager" title="Market Watch Manager" onClose={onClose} inert={inert}>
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

      <div className="quick-add">
        <h3>Quick Add Presets</h3>
        <div className="quick-add-buttons">
          {WATCH_PRESETS.map((preset) => (
            <button
              key={preset.name}
              type="button"
              className="btn-secondary btn-small"
              onClick={() => onAddWatch(newWatch(preset.name, preset.symbols, Date.now()))}
            >
              {preset.name}
            </button>
          ))}
        </div>
      </div>

      <div className="feed-list">
        <h3>Current Watches</h3>
        {watches.length === 0 ? (
          <p className="empty-message">No market watches yet. Add one above!</p>
        ) : (
          <ul>
            {watches.map((watch) => (
              <li key={watch.id} className="feed-item">
                <div className="feed-info">
                  <strong>{watch.name}</strong>
                  <span className="feed-url">{symbolListText(watch)}</span>
                </div>
                <EditRemoveButtons
                  name={watch.name}
                  onEdit={() => onEditWatch(watch.id)}
                  onRemove={() => onRemoveWatch(watch.id)}
                />
              </li>
            ))}
          </ul>
        )}
      </div>

      <div className="symbol-guide">
        <h3>Symbol Format Guide</h3>
        {guide.map(([label, text]) => (
          <div key={label} className="guide-section">
            <strong>{label}</strong>
            {text}
          </div>
        ))}
      </div>
    </Dialog>
  );
}
