// When tiles fetch on their own: the spread of their timers and the
// back-off after a failure. Pure: times in, times out.

const MINUTE_MS = 60 * 1000;

/** Timers start up to this share of their period late, so tiles created
 *  together (all of them, at start-up) do not refresh together. */
const OFFSET_SHARE = 0.1;

/** A timer's delay past its period: `random()` (0 to 1) of a tenth of it. */
export function timerOffsetMs(periodMs: number, random: () => number): number {
  const share = Math.min(Math.max(random(), 0), 1);
  return Math.floor(share * OFFSET_SHARE * periodMs);
}

/**
 * The first tick of a timer started at `startedAt` that lies after `now`:
 * ticks fall at `startedAt + offsetMs + k × periodMs` for k = 1, 2, …, so a
 * late wake-up (a suspended laptop) skips the ticks it missed instead of
 * running them all at once.
 */
export function nextTickAt(startedAt: number, offsetMs: number, periodMs: number, now: number): number {
  const first = startedAt + offsetMs + periodMs;
  if (now < first) return first;
  return first + (Math.floor((now - first) / periodMs) + 1) * periodMs;
}

/**
 * How long after its `failures`-th failure in a row a fetch is tried again:
 * 1, 2, 4, … minutes, never more than the tile's own period.
 */
export function backOffDelayMs(failures: number, periodMs: number): number {
  const doubling = MINUTE_MS * 2 ** Math.min(Math.max(failures, 1) - 1, 30);
  return Math.min(doubling, periodMs);
}
