// A month of closes drawn as a small line, worked out without React: the
// polyline's points in the SVG's own units, its direction and the sentence
// a screen reader says for it.

import { quoteDirection, type Direction } from "./quotes";

export const SPARKLINE_WIDTH = 64;
export const SPARKLINE_HEIGHT = 20;
// Room for the stroke and the end dot at the edges.
const INSET = 2.5;

export interface Sparkline {
  /** The polyline's `points`: "x,y x,y …", oldest close first. */
  points: string;
  /** Where the latest close is, for the end dot. */
  end: { x: number; y: number };
  /** By the change from the first close to the last; no change counts as
   *  up, as in the table. */
  direction: Direction;
  /** "AAPL, last month: up 3.2 %". */
  label: string;
}

function rounded(value: number): number {
  return Math.round(value * 100) / 100;
}

function changeText(first: number, last: number): string {
  if (last === first) return "unchanged";
  const way = last > first ? "up" : "down";
  // No percentage exists from a close of 0.
  if (first === 0) return way;
  return `${way} ${(Math.abs((last - first) / first) * 100).toFixed(1)} %`;
}

/** Null while fewer than two closes are numbers: there is no line to draw.
 *  Entries that are not finite numbers are left out. */
export function sparkline(symbol: string, closes: readonly unknown[] | null | undefined): Sparkline | null {
  const values = (Array.isArray(closes) ? closes : []).filter(
    (value): value is number => typeof value === "number" && Number.isFinite(value),
  );
  if (values.length < 2) return null;
  const low = Math.min(...values);
  const high = Math.max(...values);
  const step = (SPARKLINE_WIDTH - 2 * INSET) / (values.length - 1);
  const drawnHeight = SPARKLINE_HEIGHT - 2 * INSET;
  // Higher closes are drawn higher up; a flat month runs through the middle.
  const y = (value: number) =>
    rounded(high === low ? SPARKLINE_HEIGHT / 2 : INSET + ((high - value) / (high - low)) * drawnHeight);
  const coordinates = values.map((value, index) => ({ x: rounded(INSET + index * step), y: y(value) }));
  const first = values[0];
  const last = values[values.length - 1];
  return {
    points: coordinates.map(({ x, y }) => `${x},${y}`).join(" "),
    end: coordinates[coordinates.length - 1],
    direction: quoteDirection(last - first),
    label: `${symbol}, last month: ${changeText(first, last)}`,
  };
}
