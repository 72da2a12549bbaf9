import { expect, it } from "vitest";
import { refreshPeriodMs } from "./refresh";

it.each([
  [1, 60_000],
  [30, 1_800_000],
  [0, 1_800_000],
  [undefined, 1_800_000],
  [-5, 1_800_000],
  ["10", 1_800_000],
  [Number.NaN, 1_800_000],
  [100_000, 2 ** 31 - 1],
])("a stored interval of %s minutes refreshes every %i ms", (minutes, period) => {
  expect(refreshPeriodMs(minutes, 30)).toBe(period);
});
