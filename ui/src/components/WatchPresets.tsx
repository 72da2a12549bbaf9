import type { Watch } from "../model/appData";
import { WATCH_PRESETS, newWatch } from "../model/watchForm";

export interface WatchPresetsProps {
  onAddWatch: (watch: Watch) => void;
}

/** The watch dialog's presets: each click adds a new watch at once, leaving
 *  the form as it is. */
export default function WatchPresets({ onAddWatch }: WatchPresetsProps) {
  return (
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
  );
}
