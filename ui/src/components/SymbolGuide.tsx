const guide: readonly (readonly [string, string])[] = [
  ["Indices:", " ^DJI, ^IXIC, ^GSPC, ^RUT, ^VIX"],
  ["Commodities:", " GC=F (Gold), CL=F (Oil), NG=F (Gas)"],
  ["Forex:", " EURUSD=X, GBPUSD=X"],
  ["Crypto:", " BTC-USD, ETH-USD, SOL-USD"],
  ["Stocks:", " Regular tickers (AAPL, MSFT, GOOGL)"],
];

/** How the quote service names each kind of instrument, under the watch list. */
export default function SymbolGuide() {
  return (
    <div className="symbol-guide">
      <h3>Symbol Format Guide</h3>
      {guide.map(([label, text]) => (
        <div key={label} className="guide-section">
          <strong>{label}</strong>
          {text}
        </div>
      ))}
    </div>
  );
}
