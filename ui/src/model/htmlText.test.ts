import { describe, expect, it } from "vitest";

import { htmlToText } from "./htmlText";

describe("htmlToText", () => {
  it.each([
    ["plain text stays", "Plain title", "Plain title"],
    ["entities decode", "AT&amp;T &#8211; caf&eacute; &lt;b&gt;", "AT&T – café <b>"],
    ["nested tags drop", "<p>Apple <a href='x'><b>today</b></a> announced</p>", "Apple today announced"],
    ["script and style drop with their text", "a<script>alert(1)</script><style>p{}</style>b", "ab"],
    ["white space collapses", "  one\n\n\t two  <br> three ", "one two three"],
    ["a literal < that opens no tag stays", "1 < 2 and 3 > 2", "1 < 2 and 3 > 2"],
    ["empty", "", ""],
  ])("%s", (_name, html, text) => {
    expect(htmlToText(html)).toBe(text);
  });
});
