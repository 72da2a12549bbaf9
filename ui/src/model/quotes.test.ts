import { quoteCells, type MarketQuote } from "./quotes";

function quote(change: number, changePercent: number | null): MarketQuote {
  return { symbol: "^DJI", price: 1234.5, change, changePercent, prevClose: 1236 };
}

describe("quoteCells", () => {
  it.each([
    // change, changePercent, change cell, percent cell, direction
    [0, 0, "▲ 0.00", "▲ 0.00%", "positive"],
    [-1.5, -0.75, "▼ 1.50", "▼ 0.75%", "negative"],
    // The percent cell follows the sign of change, not its own.
    [-2, 0.4, "▼ 2.00", "▼ 0.40%", "negative"],
    [3.456, -1, "▲ 3.46", "▲ 1.00%", "positive"],
    // No percentage when the previous close was 0.
    [12, null, "▲ 12.00", "▲ 0.00%", "positive"],
    [-12, null, "▼ 12.00", "▼ 0.00%", "negative"],
    [-0.001, -0.0001, "▼ 0.00", "▼ 0.00%", "negative"],
  ] as const)("change %s, percent %s", (change, percent, changeText, percentText, direction) => {
    const cells = quoteCells(quote(change, percent));
    expect([cells.change, cells.changePercent, cells.direction]).toEqual([
      changeText,
      percentText,
      direction,
    ]);
  });

  it("writes prices with two decimals, a dot and no grouping in any locale", () => {
    const cells = quoteCells({ ...quote(1, 1), price: 1234567.891, prevClose: 7 });
    expect([cells.symbol, cells.price, cells.prevClose]).toEqual(["^DJI", "1234567.89", "7.00"]);
  });

  it("throws on a price that is not a number, for the error boundary to show", () => {
    const broken = { ...quote(1, 1), price: null } as unknown as MarketQuote;
    expect(() => quoteCells(broken)).toThrow(TypeError);
  });
});
