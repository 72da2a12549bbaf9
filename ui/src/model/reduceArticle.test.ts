import { describe, expect, it } from "vitest";
import { articlePage, notArticlePages } from "../testing/articlePages";
import { reduceArticle } from "./reduceArticle";

const FINAL_URL = "https://notes.test/2024/rivers/index.html";

function shown(html: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = html;
  return holder;
}

describe("reduceArticle", () => {
  it("keeps the article with its title, byline, site name and reading time, without the page around it", async () => {
    const article = await reduceArticle(articlePage(), FINAL_URL);
    expect(article).toMatchObject({ title: "Rivers of the North", byline: "Ada Byron", siteName: "Field Notes" });
    expect(article!.text).toContain("Paragraph 1 follows the river north");
    expect(article!.text).toContain("Paragraph 5 follows");
    // One line per block, so words of two paragraphs never run together.
    expect(article!.text.split("\n").filter((line) => line.startsWith("Paragraph"))).toHaveLength(5);
    for (const gone of ["Archive of posts", "Cheap watches", "Lovely walk", "All rights reserved"]) {
      expect(article!.text).not.toContain(gone);
      expect(article!.html).not.toContain(gone);
    }
    // About 230 words.
    expect(article!.readingMinutes).toBe(1);
    // Its blocks side by side, out of Readability's wrapper.
    expect(Array.from(shown(article!.html).children, (child) => child.localName)).toContain("figure");
  });

  it("leaves out scripts, forms and frames with their text, and runs nothing", async () => {
    const article = await reduceArticle(articlePage(), FINAL_URL);
    const body = shown(article!.html);
    expect(body.querySelectorAll("script, form, input, button, label, iframe, [onerror]")).toHaveLength(0);
    for (const gone of ["ranIn", "Subscribe now", "Your email address", "Framed advertisement", "alert"]) {
      expect(article!.html).not.toContain(gone);
      expect(article!.text).not.toContain(gone);
    }
    expect(window).not.toHaveProperty("ranInPage");
    expect(window).not.toHaveProperty("ranInArticle");
    expect(window).not.toHaveProperty("ranOnError");
  });

  it.each([
    ["the address that answered", "", FINAL_URL],
    ["the page's own base", '<base href="/library/">', "https://notes.test/library/"],
    ["the answering address over a base of another scheme", '<base href="javascript:void(0)/">', FINAL_URL],
  ])("resolves links and pictures against %s, loading pictures over http(s) only and lazily", async (_, head, base) => {
    const body = shown((await reduceArticle(articlePage(head), FINAL_URL))!.html);
    const resolved = (address: string) => new URL(address, base).href;
    // The script link is left as its text.
    expect(Array.from(body.querySelectorAll("a"), (a) => a.getAttribute("href"))).toEqual([
      resolved("../maps/river.html"),
      resolved("#notes"),
    ]);
    expect(body.textContent).toContain("a trap");
    const images = Array.from(body.querySelectorAll("img"));
    expect(images.map((img) => img.getAttribute("src"))).toEqual([
      resolved("img/river.jpg"),
      "https://cdn.notes.test/ferry.png",
      "https://notes.test/x.png",
    ]);
    expect(images.every((img) => img.getAttribute("loading") === "lazy")).toBe(true);
  });

  it.each(notArticlePages)("cannot reduce %s", async (_, html) => {
    expect(await reduceArticle(html, FINAL_URL)).toBeNull();
  });
});
