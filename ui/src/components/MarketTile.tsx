import type { Watch } from "../model/appData";

export interface MarketTileProps {
  watch: Watch;
}

export default function MarketTile({ watch }: MarketTileProps) {
  return (
    <div className="market-quotes-tile loading">
      <div className="tile-header">
        <h3>{watch.name}</h3>
      </div>
      <div className="tile-content">
        <p>Loading market data...</p>
      </div>
    </div>
  );
}
