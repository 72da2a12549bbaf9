import { describe, expect, it } from "vitest";
import {
  notificationsFor,
  summaryNotification,
  tileNotification,
  type TileNews,
} from "./notificationText";

const entry = (title: string, pubDate = "", link = `https://x.example/${title.length}`) => ({
  title,
  link,
  pubDate,
});
const news = (tileName: string, entries: TileNews["entries"]): TileNews => ({
  tileId: `tile-${tileName}`,
  tileName,
  entries,
});
const long = "A".repeat(98) + "\u{1F4C8}" + "B".repeat(50); // an emoji where the cut falls

describe("one tile's notification", () => {
  it.each([
    [
      "one entry: its title",
      news("The Verge", [entry("Phones fold again", "", "https://v.example/1")]),
      { title: "The Verge: Phones fold again", body: "", link: "https://v.example/1" },
    ],
    [
      "several: the count, newest first in the body, the newest to open",
      news("The Verge", [
        entry("Older", "2024-01-01T10:00:00Z", "https://v.example/old"),
        entry("Undated", "not a date", "https://v.example/undated"),
        entry("Newest", "2024-01-03T10:00:00Z", "https://v.example/new"),
        entry("Middle", "2024-01-02T10:00:00Z", "https://v.example/mid"),
      ]),
      { title: "The Verge: 4 new entries", body: "Newest\nMiddle\nOlder", link: "https://v.example/new" },
    ],
    [
      "titles as a reader sees them",
      news("Blog", [entry("Fish &amp; <b>chips</b>", "", "l1"), entry("  Two\n lines ", "", "l2")]),
      { title: "Blog: 2 new entries", body: "Fish & chips\nTwo lines", link: "l1" },
    ],
    [
      "one entry without a title: counted",
      news("Blog", [entry("", "", "https://b.example/1")]),
      { title: "Blog: 1 new entry", body: "", link: "https://b.example/1" },
    ],
    [
      "long titles and names cut whole characters, with an ellipsis",
      news(long, [entry(long, "", "l")]),
      { title: `${"A".repeat(98)}…: ${"A".repeat(98)}…`, body: "", link: "l" },
    ],
  ])("%s", (_, tile, expected) => {
    expect(tileNotification(tile)).toEqual(expected);
  });
});

describe("several tiles in the same minute", () => {
  const tiles = ["The Verge", "Ars", "LWN", "Hacker News", "BBC"].map((name, n) =>
    news(name, Array.from({ length: n + 1 }, (_, i) => entry(`${name} ${i}`))),
  );

  it("sums them up, naming the first tiles", () => {
    expect(summaryNotification(tiles)).toEqual({
      title: "15 new entries in 5 tiles",
      body: "The Verge, Ars, LWN and 2 more",
      link: "",
    });
    expect(summaryNotification(tiles.slice(0, 1)).title).toBe("1 new entry in 1 tile");
  });

  it.each([
    ["three tiles: one each", 3, 0, 3],
    ["four tiles: one summary", 4, 0, 1],
    ["two now after two earlier this minute: a summary", 2, 2, 1],
    ["one now after two earlier: one more", 1, 2, 1],
    ["nothing new: nothing", 0, 5, 0],
  ])("%s", (_, now, earlier, shown) => {
    const sent = notificationsFor(tiles.slice(0, now), earlier);
    expect(sent).toHaveLength(shown);
    if (now + earlier > 3 && now > 0) expect(sent[0].title).toMatch(/ in \d+ tiles?$/);
  });
});
