import { useState, type FormEvent } from "react";
import type { Watch } from "../model/appData";
import { parseSymbols } from "../model/symbols";

export interface MarketWatchManagerProps {
  watches: Watch[];
  onAddWatch: (watch: Watch) => void;
  onRemoveWatch: (watchId: string) => void;
  onClose: () => void;
}

interface Preset {
  name: string;
  symbols: string[];
}

const presets: readonly Preset[] = [
  { name: "Major Indices", symbols: ["^DJI", "^IXIC", "^GSPC", "^VIX"] },
  { name: "Commodities", symbols: ["GC=F", "CL=F", "NG=F", "SI=F"] },
  { name: "Crypto", symbols: ["BTC-USD", "ETH-USD", "SOL-USD", "XRP-USD"] },
  { name: "Tech Giants", symbols: ["AAPL", "MSFT", "GOOGL", "AMZN", "META"] },
];

const guide: readonly (readonly [string, string])[] = [
  ["Indices:", " ^DJI, ^IXIC, ^GSPC, ^RUT, ^VIX"],
  ["Commodities:", " GC=F (Gold), CL=F (Oil), NG=F (Gas)"],
  ["Forex:", " EURUSD=X, GBPUSD=X"],
  ["Crypto:", " BTC-USD, ETH-USD, SOL-USD"],
  ["Stocks:", " Regular tickers (AAPL, MSFT, GOOGL)"],
];

function newWatch(name: string, symbols: string[]): Watch {
  return { id: `watch-${Date.now()}`, name, symbols: [...symbols], refreshInterval: 5 };
}

// A hand-edited document may hold anything in `symbols`; show what is a list.
function symbolList(watch: Watch): string {
  return Array.isArray(watch.symbols) ? watch.symbols.join(", ") : "";
}

/** The watch dialog. Only its close button closes it: a stray click beside a
 *  half-typed symbol list must not throw the text away. Blank input is
 *  ignored without a message. */
export default function MarketWatchManager({
  watches,
  onAddWatch,
  onRemoveWatch,
  onClose,
}: MarketWatchManagerProps) {
  const [name, setName] = useState("");
  const [symbolsText, setSymbolsText] = useState("");

  function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const trimmedName = name.trim();
    const symbols = parseSymbols(symbolsText);
    if (trimmedName === "" || symbols.length === 0) return;
    onAddWatch(newWatch(trimmedName, symbols));
    setName("");
    setSymbolsText("");
  }

  return (
    <div className="feed-manager-overlay">
      <div className="feed-manager">
        <div className="feed-manager-header">
          <h2>Market Watch Manager</h2>
          <button type="button" className="btn-close" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="feed-manager-content">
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
                Symbols (comma-separated)<span className="form-help">e.g., AAPL,MSFT,^DJI</span>
              </label>
              <input
                id="watch-symbols"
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
              {presets.map((preset) => (
                <button
                  key={preset.name}
                  type="button"
                  className="btn-secondary btn-small"
                  onClick={() => onAddWatch(newWatch(preset.name, preset.symbols))}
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
                      <span className="feed-url">{symbolList(watch)}</span>
                    </div>
                    <button
                      type="button"
                      className="btn-danger btn-small"
                      onClick={() => onRemoveWatch(watch.id)}
                    >
                      Remove
                    </button>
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
        </div>
      </div>
    </div>
  );
}
