import type { Watch } from "../model/appData";

export interface MarketWatchManagerProps {
  watches: Watch[];
  onAddWatch: (watch: Watch) => void;
  onRemoveWatch: (watchId: string) => void;
  onClose: () => void;
}

export default function MarketWatchManager({ onClose }: MarketWatchManagerProps) {
  return (
    <div className="feed-manager-overlay">
      <div className="feed-manager">
        <div className="feed-manager-header">
          <h2>Market Watch Manager</h2>
          <button type="button" className="btn-close" onClick={onClose}>
            ×
          </button>
        </div>
      </div>
    </div>
  );
}
