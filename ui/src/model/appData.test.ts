import { describe, expect, it } from "vitest";
import { parseAppData, serialiseAppData } from "./appData";

describe("parseAppData", () => {
  it.each([
    ["missing", "{}"],
    ["null", '{"feeds":null,"watches":null,"tiles":null}'],
    ["false-like", '{"feeds":false,"watches":0,"tiles":""}'],
    ["not lists", '{"feeds":{"id":"x"},"watches":"abc","tiles":7}'],
  ])("reads %s lists as empty", (_, text) => {
    expect(parseAppData(text)).toEqual({ feeds: [], watches: [], tiles: [] });
  });

  it("keeps records exactly as stored and leaves out entries that are not records", () => {
    const feed = { url: "https://a.test/rss", id: "feed-1", extra: { nested: [1] } };
    const data = parseAppData(JSON.stringify({ tiles: [null, 3, "x", []], feeds: [feed] }));
    expect(data.feeds).toEqual([feed]);
    expect(Object.keys(data.feeds[0])).toEqual(["url", "id", "extra"]);
    expect(data.tiles).toEqual([]);
  });

  it.each(["null", "42", "[]", '"text"', "{broken"])("refuses %s", (text) => {
    expect(() => parseAppData(text)).toThrow();
  });
});

it("writes compact text with the keys in the order feeds, watches, tiles", () => {
  const data = parseAppData('{"tiles":[{"id":"t"}],"watches":[],"feeds":[{"id":"f"}],"other":1}');
  expect(serialiseAppData(data)).toBe('{"feeds":[{"id":"f"}],"watches":[],"tiles":[{"id":"t"}]}');
});
