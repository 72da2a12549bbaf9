import { describe, expect, it } from "vitest";

import { firstContentPicture } from "./contentPicture";

const BASE = "https://news.test/feeds/main.xml";

describe("firstContentPicture", () => {
  it.each([
    ["the first usable picture", '<p>x<img src="https://cdn.test/a.jpg"><img src="https://cdn.test/b.jpg"></p>', "https://cdn.test/a.jpg"],
    ["relative to the feed's address", '<img src="../img/a.png" alt="">', "https://news.test/img/a.png"],
    ["scheme-relative", '<img src="//cdn.test/a.png">', "https://cdn.test/a.png"],
    ["tracking pixels skipped", '<img src="/p.gif" width="1" height="1"><img src="/q.gif" height="0"><img src="/a.jpg" width="600">', "https://news.test/a.jpg"],
    ["non-web addresses skipped", '<img src="data:image/png;base64,AAAA"><img src="javascript:alert(1)"><img src="file:///etc/x.png"><img src="/a.jpg">', "https://news.test/a.jpg"],
    ["an image without an address skipped", '<img alt="x"><img src="  /a.jpg ">', "https://news.test/a.jpg"],
    ["markup written as text is no picture", "&lt;img src=&quot;/a.jpg&quot;&gt;", null],
    ["no picture at all", "<p>Words only</p>", null],
  ])("%s", (_name, html, picture) => {
    expect(firstContentPicture(html, BASE)).toBe(picture);
  });
});
