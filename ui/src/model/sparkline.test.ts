import { SPARKLINE_HEIGHT, SPARKLINE_WIDTH, sparkline } from "./sparkline";

function coordinates(points: string): number[][] {
  return points.split(" ").map((pair) => pair.split(",").map(Number));
}

describe("sparkline", () => {
  it("draws the closes oldest first across the box, higher closes higher up", () => {
    const line = sparkline("AAPL", [100, 110, 103.2])!;
    const [[x0, y0], [x1, y1], [x2, y2]] = coordinates(line.points);
    expect(x0).toBeGreaterThan(0);
    expect(x1).toBeCloseTo((x0 + x2) / 2);
    expect(x2).toBeLessThan(SPARKLINE_WIDTH);
    // 110 is the top, 100 the bottom, 103.2 about a third of the way up.
    expect(y1).toBeLessThan(y2);
    expect(y2).toBeLessThan(y0);
    expect(y0).toBeLessThan(SPARKLINE_HEIGHT);
    expect(y1).toBeGreaterThan(0);
    expect((y0 - y2) / (y0 - y1)).toBeCloseTo(0.32, 1);
    expect(line.end).toEqual({ x: x2, y: y2 });
    expect(line.direction).toBe("positive");
    expect(line.label).toBe("AAPL, last month: up 3.2 %");
  });

  it.each([
    // closes, direction, what the label says after the symbol
    [[50, 49.5], "negative", "VOD.L, last month: down 1.0 %"],
    [[0, 2], "positive", "VOD.L, last month: up"],
    [[-4, -2], "positive", "VOD.L, last month: up 50.0 %"],
    // Entries that are not numbers are left out before drawing.
    [[null, 10, "11", Infinity, 9, null], "negative", "VOD.L, last month: down 10.0 %"],
  ] as const)("%j goes %s", (closes, direction, label) => {
    const line = sparkline("VOD.L", closes)!;
    expect([line.direction, line.label]).toEqual([direction, label]);
  });

  it("runs a flat month through the middle, unchanged", () => {
    const line = sparkline("GC=F", [1524.5, 1524.5, 1524.5])!;
    const heights = coordinates(line.points).map(([, y]) => y);
    expect(heights).toEqual([SPARKLINE_HEIGHT / 2, SPARKLINE_HEIGHT / 2, SPARKLINE_HEIGHT / 2]);
    expect(line.direction).toBe("positive");
    expect(line.label).toBe("GC=F, last month: unchanged");
  });

  it.each([
    ["one close", [42]],
    ["all nulls", [null, null]],
    ["no closes", []],
    ["a missing list", undefined],
    ["null", null],
  ])("draws nothing for %s", (_, closes) => {
    expect(sparkline("X", closes)).toBeNull();
  });
});
