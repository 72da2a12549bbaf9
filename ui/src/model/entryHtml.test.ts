import { describe, expect, it } from "vitest";

import { sanitizeEntryHtml } from "./entryHtml";

const BASE = "https://news.test/feeds/main.xml";

function shown(html: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = sanitizeEntryHtml(html, BASE);
  return holder;
}

describe("sanitizeEntryHtml", () => {
  it("keeps the text's structure, links and pictures", () => {
    const out = shown('<h2>Head</h2><p>Some <b>bold</b> <a href="https://x.test/a">link</a></p><img src="https://x.test/p.jpg" alt="P">');
    expect(out.querySelector("h2")?.textContent).toBe("Head");
    expect(out.querySelector("b")?.textContent).toBe("bold");
    expect(out.querySelector("a")?.getAttribute("href")).toBe("https://x.test/a");
    const image = out.querySelector("img")!;
    expect([image.getAttribute("src"), image.getAttribute("alt"), image.getAttribute("loading")]).toEqual([
      "https://x.test/p.jpg",
      "P",
      "lazy",
    ]);
  });

  it.each([
    ["a script", "<p>a</p><script>alert(1)</script>", "script"],
    ["an event attribute", '<img src="https://x.test/p.jpg" onerror="alert(1)"><p onclick="alert(1)">a</p>', "[onerror], [onclick]"],
    ["a frame", '<iframe src="https://evil.test/"></iframe><frameset><frame src="https://evil.test/"></frameset>', "iframe, frame, frameset"],
    ["an object or embed", '<object data="https://evil.test/x.swf"></object><embed src="https://evil.test/x.swf">', "object, embed"],
    ["a form", '<form action="https://evil.test/"><input name="q"><button>Go</button></form>', "form, input, button"],
    ["SVG with a script", '<svg onload="alert(1)"><script>alert(1)</script><a href="javascript:alert(1)"><text>x</text></a></svg>', "svg, script, [onload]"],
    ["CSS with url()", '<style>p{background:url(https://evil.test/track)}</style><p style="background:url(https://evil.test/t)">a</p>', "style, [style]"],
    ["media", '<video src="https://evil.test/v.mp4"></video><audio src="https://evil.test/a.mp3"></audio>', "video, audio"],
    ["ids, classes and data attributes", '<p id="root" class="app" data-x="1" name="n">a</p>', "[id], [class], [data-x], [name]"],
  ])("removes %s", (_name, html, selector) => {
    const out = shown(html);
    expect(out.querySelectorAll(selector)).toHaveLength(0);
    expect(out.innerHTML).not.toContain("alert");
    expect(out.innerHTML).not.toContain("evil.test");
  });

  it("drops forms and controls with the text in them", () => {
    const out = shown(
      "<p>Before</p><form><fieldset><legend>Newsletter</legend><label>Email <input></label></fieldset></form>" +
        "<button>Subscribe</button><select><option>Daily</option></select><textarea>Say hi</textarea><p>After</p>",
    );
    expect(out.textContent).toBe("BeforeAfter");
  });

  it("keeps links only to web, mail and telephone addresses, made absolute", () => {
    const out = shown(
      '<a href="javascript:alert(1)">j</a><a href=" JaVaScRiPt:alert(1)">k</a><a href="data:text/html,x">d</a>' +
        '<a href="">e</a><a href="../post/1">r</a><a href="mailto:a@news.test">m</a><a href="tel:123">t</a>',
    );
    expect(Array.from(out.querySelectorAll("a"), (a) => a.getAttribute("href"))).toEqual([
      null,
      null,
      null,
      null,
      "https://news.test/post/1",
      "mailto:a@news.test",
      "tel:123",
    ]);
    expect(out.textContent).toBe("jkdermt");
  });

  it("loads pictures over http and https only, relative ones against the feed's address", () => {
    const out = shown(
      '<img src="/img/a.png"><img src="data:image/png;base64,AAAA"><img src="javascript:alert(1)">' +
        '<img src="file:///etc/passwd"><img src=""><img src="http://x.test/b.png">',
    );
    expect(Array.from(out.querySelectorAll("img"), (img) => img.getAttribute("src"))).toEqual([
      "https://news.test/img/a.png",
      "http://x.test/b.png",
    ]);
  });
});
