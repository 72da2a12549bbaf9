import { describe, expect, it } from "vitest";
import { entryKey, MAX_KEY_LENGTH, parseReadState, pruneReadState } from "./readState";

const DAY = 24 * 60 * 60 * 1000;
const entry = (title: string, link = "", pubDateRaw: string | null = null) => ({
  title,
  link,
  pubDateRaw,
});

describe("entry keys", () => {
  it.each([
    ["the link, whatever the title", entry("A", "https://x/1"), entry("B", "https://x/1"), true],
    ["different links", entry("A", "https://x/1"), entry("A", "https://x/2"), false],
    ["no link: title and raw date", entry("A", "", "Mon"), entry("A", "", "Mon"), true],
    ["no link, another date", entry("A", "", "Mon"), entry("A", "", "Tue"), false],
    ["no link, missing date as empty", entry("A", "", null), entry("A", "", ""), true],
    ["a title that looks like a link", entry("link:https://x/1"), entry("A", "https://x/1"), false],
    ["the same huge link", entry("A", huge("a")), entry("B", huge("a")), true],
    ["huge links that differ only at the end", entry("A", huge("a")), entry("A", huge("b")), false],
    ["huge links that differ only at the start", entry("A", "http:" + huge("a").slice(6)), entry("A", huge("a")), false],
    ["a huge title without a link", entry("x".repeat(600), "", "d"), entry("x".repeat(600), "", "d"), true],
    ["huge titles that differ", entry("x".repeat(600), "", "d"), entry("y".repeat(600), "", "d"), false],
  ])("%s", (_, a, b, same) => {
    expect(entryKey(a) === entryKey(b)).toBe(same);
  });

  it("stores keys up to the limit as they are and longer ones as a short hash", () => {
    const atLimit = entry("A", "h".repeat(MAX_KEY_LENGTH - "link:".length));
    expect(entryKey(atLimit)).toBe(`link:${atLimit.link}`);
    const over = entry("A", atLimit.link + "h");
    expect(entryKey(over)).toMatch(/^hash:[0-9a-f]{32}$/);
    expect(entryKey(entry("A", huge("a")))).toHaveLength("hash:".length + 32);
  });
});

function huge(last: string): string {
  return `https://x.test/${"p".repeat(700_000)}${last}`;
}

describe("pruning", () => {
  const now = 1000 * DAY;
  const keys = (count: number, seen: (i: number) => number) =>
    Object.fromEntries(Array.from({ length: count }, (_, i) => [`link:${i}`, seen(i)]));

  it.each([
    ["few keys, all old: all kept (the last 1,000)", keys(10, () => 0), 10],
    ["many recent keys: all kept (90 days)", keys(1500, () => now - DAY), 1500],
    ["many old keys: the 1,000 newest kept", keys(1500, (i) => i), 1000],
    ["1,200 recent and 300 old: the recent ones", keys(1500, (i) => (i < 1200 ? now : 5)), 1200],
    ["a key seen exactly 90 days ago is kept", { a: now - 90 * DAY }, 1],
  ])("%s", (_, feed, kept) => {
    const pruned = pruneReadState({ "feed-1": feed }, now);
    expect(Object.keys(pruned["feed-1"])).toHaveLength(kept);
  });

  it("keeps the newest when it has to choose", () => {
    const pruned = pruneReadState({ f: keys(1001, (i) => i) }, now);
    expect(pruned.f["link:0"]).toBeUndefined();
    expect(pruned.f["link:1000"]).toBe(1000);
  });
});

describe("stored text", () => {
  it.each([
    [null, {}],
    ["not json", {}],
    ["[1,2]", {}],
    ['{"f":{"link:a":5,"link:b":"x"},"g":3}', { f: { "link:a": 5 } }],
  ])("%s reads as %j", (text, state) => {
    expect(parseReadState(text)).toEqual(state);
  });
});
