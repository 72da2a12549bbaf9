import { expect, it } from "vitest";
import { backOffDelayMs, nextTickAt, timerOffsetMs } from "./tileTimers";

const MINUTE = 60_000;

it.each([
  // started, offset, period, now → next tick
  [0, 0, 30, 0, 30],
  [0, 2, 30, 31.9, 32],
  [0, 2, 30, 32, 62],
  // Woken long after (a suspended laptop): the ticks missed are skipped.
  [0, 2, 30, 500, 512],
  [10, 0, 5, 10, 15],
])("a timer started at %i with offset %i and period %i, at minute %i, ticks next at %i", (start, offset, period, now, next) => {
  expect(nextTickAt(start * MINUTE, offset * MINUTE, period * MINUTE, now * MINUTE)).toBe(next * MINUTE);
});

it.each([
  [0, 0],
  [0.5, 90_000],
  [0.999_999, 179_999],
  // A random source out of range stays within the tenth.
  [1.5, 180_000],
  [-1, 0],
])("random %s offsets a 30-minute timer by %i ms", (random, offset) => {
  expect(timerOffsetMs(30 * MINUTE, () => random)).toBe(offset);
});

it.each([
  [1, 30, 1],
  [2, 30, 2],
  [3, 30, 4],
  [5, 30, 16],
  [6, 30, 30],
  [60, 30, 30],
  [3, 5, 4],
  [4, 5, 5],
])("after %i failures in a row with a %i-minute period the next try waits %i minutes", (failures, period, wait) => {
  expect(backOffDelayMs(failures, period * MINUTE)).toBe(wait * MINUTE);
});
