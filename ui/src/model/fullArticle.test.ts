import { describe, expect, it } from "vitest";
import { oneLine, readableText, readingMinutes } from "./fullArticle";

const words = (count: number) => Array.from({ length: count }, () => "word").join(" \n\t");

describe("readingMinutes", () => {
  it.each([
    ["no text", "", 1],
    ["a few words", words(12), 1],
    ["200 words", words(200), 1],
    ["299 words", words(299), 1],
    ["300 words", words(300), 2],
    ["2,000 words", words(2000), 10],
  ])("%s: %i", (_, text, minutes) => {
    expect(readingMinutes(text)).toBe(minutes);
  });
});

describe("readableText", () => {
  const text = (html: string) => {
    const holder = document.createElement("div");
    holder.innerHTML = html;
    return readableText(holder);
  };

  it.each([
    ["blocks on lines of their own", "<h2>Head</h2><p>One <b>bold</b>\n  word</p><p>Two</p>", "Head\nOne bold word\nTwo"],
    ["line breaks and list items", "<ul><li>a</li><li>b<br>c</li></ul>", "a\nb\nc"],
    ["table cells", "<table><tr><td>x</td><td>y</td></tr></table>", "x\ny"],
    ["inline elements in a line", "<p>a<i>b</i><a href='#'>c</a></p>", "abc"],
    ["nothing but white space", "<div> <p>\n</p> </div>", ""],
  ])("%s", (_, html, expected) => {
    expect(text(html)).toBe(expected);
  });
});

it("shows a name from the page on one line without bidirectional controls", () => {
  expect(oneLine("  Ann\u202E \n Lee ")).toBe("Ann Lee");
  expect(oneLine(null)).toBe("");
});
