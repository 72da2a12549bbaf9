import { describe, expect, it } from "vitest";

import { htmlToText, shownName } from "./htmlText";

describe("htmlToText", () => {
  it.each([
    ["plain text stays", "Plain title", "Plain title"],
    ["entities decode", "AT&amp;T &#8211; caf&eacute; &lt;b&gt;", "AT&T – café <b>"],
    ["nested tags drop", "<p>Apple <a href='x'><b>today</b></a> announced</p>", "Apple today announced"],
    ["script and style drop with their text", "a<script>alert(1)</script><style>p{}</style>b", "ab"],
    ["white space collapses", "  one\n\n\t two  <br> three ", "one two three"],
    ["a literal < that opens no tag stays", "1 < 2 and 3 > 2", "1 < 2 and 3 > 2"],
    ["empty", "", ""],
    ["bidi controls go, written or as references", "Invoice \u202Egpj.exe &#x2067;x&#8297;", "Invoice gpj.exe x"],
  ])("%s", (_name, html, text) => {
    expect(htmlToText(html)).toBe(text);
  });
});

describe("shownName", () => {
  it("drops every embedding, override and isolate control and nothing else", () => {
    const controls = "\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069";
    expect(shownName(`a${controls}b &amp; <i>\u200F\u2065\u206A`)).toBe("ab &amp; <i>\u200F\u2065\u206A");
  });
});
