import { parseSymbols } from "./symbols";

describe("parseSymbols", () => {
  it.each([
    [" aapl , msft,,^dji ", ["AAPL", "MSFT", "^DJI"]],
    ["AAPL,aapl", ["AAPL", "AAPL"]],
    ["gc=f,btc-usd,eurusd=x", ["GC=F", "BTC-USD", "EURUSD=X"]],
    ["\tmsft\n,  ", ["MSFT"]],
    // Unicode default mapping, not a locale's: "i" never becomes a dotted "İ".
    ["straße,i", ["STRASSE", "I"]],
    [",,,", []],
    ["   ", []],
    ["", []],
  ])("%j gives %j", (text, symbols) => {
    expect(parseSymbols(text)).toEqual(symbols);
  });
});
