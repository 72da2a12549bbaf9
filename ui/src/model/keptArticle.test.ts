import { describe, expect, it } from "vitest";
import type { FullArticle } from "./fullArticle";
import { articleFromKept, keptArticle } from "./keptArticle";

const LINK = "https://notes.test/2024/rivers/";

const article: FullArticle = {
  title: "Rivers <of> the North",
  byline: "Ada & Byron",
  siteName: "Field Notes",
  readingMinutes: 2,
  html:
    '<p>See <a href="https://notes.test/maps/river.html">the map</a>.</p>' +
    '<img src="https://notes.test/r.jpg" loading="lazy">',
  text: `See the map.\n${"word ".repeat(300)}`,
};

describe("the article as the store keeps it", () => {
  it("comes back as it went, its header's texts markup-safe", async () => {
    const kept = keptArticle(article);
    expect(kept.text).toBe(article.text);
    expect(kept.html).not.toContain("<of>");
    const back = await articleFromKept(kept, LINK);
    expect({ ...back, html: "" }).toEqual({ ...article, html: "" });
    expect(back.html).toContain('href="https://notes.test/maps/river.html"');
    expect(back.html).toContain('src="https://notes.test/r.jpg"');
  });

  it.each([
    ["without a byline or site name", { byline: "", siteName: "" }],
    ["without a title", { title: "" }],
  ])("keeps the fields in their places %s", async (_, change) => {
    const changed = { ...article, ...change };
    expect(await articleFromKept(keptArticle(changed), LINK)).toMatchObject(change);
  });

  it("shows a kept text without the header as all body", async () => {
    expect(await articleFromKept({ html: "<p>Just the text</p>", text: "Just the text" }, LINK)).toEqual({
      title: "",
      byline: "",
      siteName: "",
      readingMinutes: 1,
      html: "<p>Just the text</p>",
      text: "Just the text",
    });
  });

  it("sanitises what the store answers again, relative addresses against the entry's link", async () => {
    const back = await articleFromKept(
      {
        html:
          "<header><h1>T</h1><p>B</p><p>S</p></header>" +
          '<p onclick="alert(1)">x</p><script>alert(2)</script><img src="p.png">',
        text: "x",
      },
      LINK,
    );
    expect(back.html).not.toMatch(/alert|script|onclick/);
    expect(back.html).toContain(`src="${LINK}p.png"`);
    expect([back.title, back.byline, back.siteName]).toEqual(["T", "B", "S"]);
  });
});
