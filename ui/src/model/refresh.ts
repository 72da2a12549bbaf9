// Refresh periods of the tiles, from the minutes stored in a feed or watch.

/** Browsers fire a longer interval at once, over and over, so cap it. */
const LONGEST_TIMER_MS = 2 ** 31 - 1;

/**
 * The timer period in milliseconds for a stored `refreshInterval` in minutes.
 * Missing, 0 or otherwise unusable values (negative, not a number) take the
 * tile's default, so a hand-edited document cannot make a tile poll the host
 * without pause.
 */
export function refreshPeriodMs(minutes: unknown, defaultMinutes: number): number {
  const usable = typeof minutes === "number" && Number.isFinite(minutes) && minutes > 0;
  return Math.min((usable ? minutes : defaultMinutes) * 60 * 1000, LONGEST_TIMER_MS);
}
