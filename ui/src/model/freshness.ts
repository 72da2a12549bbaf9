// How fresh a tile's data is, as short relative texts.

const MINUTE_MS = 60 * 1000;
const HOUR_MS = 60 * MINUTE_MS;
const DAY_MS = 24 * HOUR_MS;

/** "moments ago", "5 min ago", "2 h ago", "1 day ago", "3 days ago". */
export function ageText(then: number, now: number): string {
  const age = Math.max(0, now - then);
  if (age < MINUTE_MS) return "moments ago";
  if (age < HOUR_MS) return `${Math.floor(age / MINUTE_MS)} min ago`;
  if (age < DAY_MS) return `${Math.floor(age / HOUR_MS)} h ago`;
  const days = Math.floor(age / DAY_MS);
  return days === 1 ? "1 day ago" : `${days} days ago`;
}

/** The quiet line under a tile's data: "Updated 5 min ago". */
export function updatedText(lastSuccess: number | null, now: number): string {
  return lastSuccess === null ? "Never updated" : `Updated ${ageText(lastSuccess, now)}`;
}

/** Beside an error: when the data was last good. */
export function lastUpdatedText(lastSuccess: number | null, now: number): string {
  return lastSuccess === null ? "Never updated" : `Last updated ${ageText(lastSuccess, now)}`;
}

/** The exact time for a tooltip, in the user's locale. */
export function exactTimeText(time: number): string {
  return new Date(time).toLocaleString();
}
