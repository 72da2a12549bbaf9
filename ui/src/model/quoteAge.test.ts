import { STALE_QUOTE_MS, staleQuoteAge } from "./quoteAge";

const fetchedAt = Date.parse("2024-03-20T12:00:00Z");
const DAY_MS = 24 * 60 * 60 * 1000;

function isoBefore(ms: number): string {
  return new Date(fetchedAt - ms).toISOString();
}

describe("staleQuoteAge", () => {
  it.each([
    ["a bar from this morning", isoBefore(3 * 60 * 60 * 1000)],
    // Friday's close seen on Tuesday after a holiday Monday.
    ["a long weekend", isoBefore(4 * DAY_MS)],
    ["exactly five days", isoBefore(STALE_QUOTE_MS)],
    ["a bar after the fetch", isoBefore(-DAY_MS)],
    ["no time", null],
    ["a time that is not a date", "soon"],
  ])("leaves %s unmarked", (_, time) => {
    expect(staleQuoteAge(time, fetchedAt)).toBeNull();
  });

  it("marks a bar more than five days older than the fetch, with its exact time", () => {
    const time = "2024-03-08T08:00:00Z";
    const age = staleQuoteAge(time, fetchedAt)!;
    const shown = new Date(time);
    expect(age.asOf).toBe(
      `as of ${shown.toLocaleDateString(undefined, { year: "numeric", month: "short", day: "numeric" })}`,
    );
    expect(age.asOf).toMatch(/2024/);
    expect(age.exact).toBe(shown.toLocaleString());
    expect(staleQuoteAge(isoBefore(STALE_QUOTE_MS + 1000), fetchedAt)).not.toBeNull();
  });

  it("marks nothing before a first fetch", () => {
    expect(staleQuoteAge("2020-01-03T00:00:00Z", null)).toBeNull();
  });
});
