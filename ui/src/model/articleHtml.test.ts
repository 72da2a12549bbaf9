import { describe, expect, it } from "vitest";
import { sanitizeArticle } from "./articleHtml";

const BASE = "https://notes.test/2024/rivers/";

const parsed = (html: string) => new DOMParser().parseFromString(html, "text/html").body;

describe("sanitizeArticle", () => {
  it("keeps every block in order across many batches, each sanitised", async () => {
    const blocks = Array.from(
      { length: 2500 },
      (_, n) => `<p onclick="alert(${n})">Block ${n} <a href="../notes/${n}.html">note</a></p>`,
    ).join("");
    const article = await sanitizeArticle(parsed(`<div id="readability-page-1"><div>${blocks}</div></div>`), BASE);
    const paragraphs = Array.from(article.children);
    expect(paragraphs).toHaveLength(2500);
    expect(paragraphs.every((p, n) => p.localName === "p" && p.textContent === `Block ${n} note`)).toBe(true);
    expect(paragraphs[1234].querySelector("a")!.getAttribute("href")).toBe("https://notes.test/2024/notes/1234.html");
    expect(article.querySelectorAll("[onclick]")).toHaveLength(0);
  });

  it.each([
    ["lone wrappers, taken off", "<div><section><article><p>a</p><p>b</p></article></section></div>", ["p", "p"]],
    ["a wrapper beside text, kept", "<div>Lead <div><p>a</p></div></div>", ["div"]],
    ["a wrapper that goes, its content dropped with it", "<form><p>a</p></form><p>b</p>", ["p"]],
  ])("puts the blocks side by side: %s", async (_, html, children) => {
    const article = await sanitizeArticle(parsed(html), BASE);
    expect(Array.from(article.children, (child) => child.localName)).toEqual(children);
  });
});
