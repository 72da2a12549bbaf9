"""The full article in the real window: an entry's page fetched by the host,
reduced to its article on the page's thread and drawn in the preview.

Four pages of our own making, served from a loopback server as the entry
links of four feeds (one tile each, side by side), each made as news and
blog sites make theirs: the article in a menu, share bars with icons, a
sidebar and a footer, with scripts, the page's state as inline JSON,
adverts in frames, a newsletter form, relative links and pictures:
a long article (12,000 words, 0.9 MB), a short one under 1,330 comments
(0.9 MB), one of three sortable tables of 500 rows (0.9 MB), and a 5 MB
page (the long article under 8,900 comments).

Each run opens the preview of a new entry (its link differs by its query, so
no article is kept from an earlier run), presses F and measures, on the
page's clock, from the key press to the article drawn (the task after the
frame that first shows it) and the longest gap between animation frames
meanwhile. Apart from that it times the host's fetch alone (fetch_article
through the bridge), and an entry opened again, whose kept article comes
from the entry store without a fetch.

It also checks the article under the page's Content-Security-Policy: no
violation is reported, the article's links are absolute addresses on the
server, its pictures load from there, and nothing that runs, submits or
embeds is left.

Targets for pages up to 1 MB: median <= 150 ms and p95 <= 400 ms from the
press to the article drawn; longest frame gap <= 200 ms.

Usage: article_bench.py BUILD_DIR [runs]   (default 10; at most 10, a tile's
entries)
"""

from __future__ import annotations

import json
import math
import sys

from window_bench_support import AppProfile, median, skip_if_needed, tavrin_e2e

from journey_support import LoopbackServer, png_picture, rss_document

RUNS = min(int(sys.argv[2]) if len(sys.argv) > 2 else 10, 10)

WORDS = ("the river runs north through a valley past an old mill and the ferry landing where "
         "water lies deep and slow under alders while light falls green on stones of the bank "
         "in long evenings of late summer months").split()


def words(seed: int, count: int) -> str:
    return " ".join(WORDS[(seed * 7 + k * 3) % len(WORDS)] for k in range(count))


def paragraph(n: int) -> str:
    """About 100 words with two links, marked up as publishing systems do."""
    return (f'<p class="article-body__paragraph" data-component="paragraph" data-index="{n}">'
            f"{words(n, 35).capitalize()}, "
            f'<a class="article-link" href="../notes/{n}.html" data-track="inline-link">note {n}</a> '
            f"<em>{words(n + 1, 10)}</em> {words(n + 2, 35)} "
            f'<a class="article-link" href="/topics/{n % 30}/" data-track="topic">{words(n, 2)}</a> '
            f"{words(n + 3, 18)}.</p>\n")


def figure(n: int) -> str:
    return (f'<figure class="media media--inline"><picture><source type="image/webp" '
            f'srcset="../img/figure-{n}.webp 1x, ../img/figure-{n}@2x.webp 2x">'
            f'<img class="media__image" src="../img/figure-{n}.png" alt="Figure {n}" width="800" '
            f'height="450" srcset="../img/figure-{n}.png 1x, ../img/figure-{n}@2x.png 2x"></picture>'
            f'<figcaption class="media__caption">{words(n, 12)} '
            f'<span class="media__credit">Photo: Bench Notes</span></figcaption></figure>\n')


def advert(n: int) -> str:
    return (f'<div class="ad-container" aria-hidden="true"><div id="ad-{n}" class="ad-slot" '
            f'data-ad-unit="/1234/article/inline-{n}" data-ad-size="300x250"></div>'
            '<iframe src="/ads/frame.html" title="Advertisement" width="300" height="250">'
            "Advertisement</iframe></div>\n")


def article_body(paragraphs: int) -> str:
    """`paragraphs` of about 100 words, with pictures, subheads, adverts and
    a newsletter form between them, and an inline script."""
    parts = []
    for n in range(paragraphs):
        parts.append(paragraph(n))
        if n % 15 == 3:
            parts.append(figure(n))
        if n % 20 == 10:
            parts.append(f'<h2 class="article-body__subhead">{words(n, 4).capitalize()}</h2>\n')
        if n % 6 == 5:
            parts.append(advert(n))
        if n == 12:
            parts.append('<form action="/subscribe" class="newsletter"><label>Your email '
                         '<input name="email" type="email"></label><button>Subscribe</button></form>\n'
                         "<script>window.__ranInArticle = true;</script>\n")
    return "".join(parts)


def comments(count: int) -> str:
    parts = ['<section id="comments" class="comments"><h2>Comments</h2>\n']
    for n in range(count):
        parts.append(
            f'<div class="comment" id="comment-{n}"><img class="avatar" src="/avatars/{n % 50}.png" '
            f'alt=""><a class="comment-author" href="/users/{n}">Reader {n}</a> '
            f'<time datetime="2024-03-05T12:00:00Z">5 March</time>'
            f'<div class="comment-body"><p>{words(n, 30)}</p></div>'
            f'<button class="reply">Reply</button><a class="share" href="#comment-{n}">Share</a></div>\n')
    parts.append("</section>\n")
    return "".join(parts)


def tables(count: int, rows: int) -> str:
    """`count` sortable tables of `rows` rows, each introduced by a paragraph."""
    parts = []
    for t in range(count):
        parts.append(f"{paragraph(t)}<table class=\"data-table sortable\"><caption>Levels, table "
                     f"{t + 1}</caption><thead><tr><th scope=\"col\">Station</th>"
                     "<th scope=\"col\">Date</th><th scope=\"col\">Level</th>"
                     "<th scope=\"col\">Flow</th><th scope=\"col\">Temperature</th>"
                     "<th scope=\"col\">Note</th></tr></thead><tbody>\n")
        for r in range(rows):
            level = (r * 37) % 500 / 100
            parts.append(
                f'<tr><th scope="row"><a href="../stations/{r % 40}.html" title="Station {r % 40}">'
                f'Station {r % 40}</a></th><td class="date"><time datetime="2024-03-{r % 28 + 1:02d}">'
                f"{r % 28 + 1} March</time></td>"
                f'<td class="num" data-sort-value="{level:.2f}"><span class="value">{level:.2f}</span> m</td>'
                f'<td class="num" data-sort-value="{(r * 13) % 90}"><span class="value">{(r * 13) % 90}</span> m³/s</td>'
                f'<td class="num" data-sort-value="{(r * 7) % 25}"><span class="value">{(r * 7) % 25}</span> °C</td>'
                f'<td class="note">{words(r, 3)}</td></tr>\n')
        parts.append("</tbody></table>\n")
    return "".join(parts)


ICON = ('<svg class="icon" viewBox="0 0 24 24" width="24" height="24" aria-hidden="true"><path d="'
        + " ".join(f"M{n} {n * 2}l{n % 5} {n % 7}" for n in range(60)) + '"/></svg>')


def page(title: str, article: str, after: str = "", state_items: int = 300) -> bytes:
    """A page as news and blog sites send them: the article inside a menu, a
    share bar, a sidebar and a footer, with scripts, icons and the page's
    state as inline JSON (`state_items` entries of it)."""
    menu = "".join(f'<li class="menu__item"><a class="menu__link" href="/section/{n}/" '
                   f'data-track="menu">Section {n}</a></li>' for n in range(250))
    share = "".join(f'<a class="share__link" href="/share/{n}">{ICON}<span>Share {n}</span></a>'
                    for n in range(6))
    most_read = "".join(f'<li><a href="/story/{n}.html"><img src="/thumbs/{n}.png" alt="" '
                        f'width="80" height="60">{words(n, 8)}</a></li>' for n in range(30))
    footer = "".join(f'<a href="/about/{n}">About {n}</a> ' for n in range(150))
    state = json.dumps({"props": {"page": {"title": title, "blocks": [
        {"id": n, "type": "paragraph", "text": words(n, 100)} for n in range(state_items)]}}})
    return (
        '<!doctype html><html lang="en"><head><meta charset="utf-8">'
        f"<title>{title} | Bench Notes</title>"
        '<meta name="author" content="Rowan Writer">'
        '<meta property="og:site_name" content="Bench Notes">'
        f'<meta property="og:title" content="{title}">'
        + "".join(f'<link rel="stylesheet" href="/static/{n}.css">' for n in range(5))
        + "".join(f'<script src="/static/{n}.js" defer></script>' for n in range(10))
        + f"<script>window.__ranInPage = true; {'var t = 1;' * 2000}</script>"
        f'<script id="__STATE__" type="application/json">{state}</script></head><body>'
        f'<header class="site-header"><nav class="menu"><ul>{menu}</ul></nav>'
        '<form class="search" action="/search"><input name="q"><button>Search</button></form></header>'
        f'<div class="layout"><main><article><h1>{title}</h1>'
        f'<p class="byline">By Rowan Writer</p><div class="share">{share}</div>\n{article}'
        f'<div class="share">{share}</div></article>{after}</main>'
        f'<aside class="sidebar"><h2>Most read</h2><ol>{most_read}</ol></aside></div>'
        f'<footer class="site-footer"><p>{footer}</p></footer></body></html>'
    ).encode()


PAGES = {
    "Long article": page("The long river", article_body(120), state_items=1250),
    "Comments": page("A short walk", article_body(20), comments(1330)),
    "Tables": page("River levels", article_body(6) + tables(3, 500)),
    "5 MB page": page("The long river, discussed", article_body(120), comments(8900), state_items=1250),
}

PICTURE = png_picture(16, 16, (40, 90, 160), (200, 220, 240))


class ArticleServer(LoopbackServer):
    """Serves each page under /<slug>/index.html whatever the query, and a
    small picture for every picture address."""

    def respond(self, path: str) -> tuple[int, str, bytes]:
        address = path.partition("?")[0]
        if address.endswith(".png"):
            return 200, "image/png", PICTURE
        return super().respond(address)


def slug(name: str) -> str:
    return name.lower().replace(" ", "-")


MONITOR = """
window.__violations = [];
document.addEventListener('securitypolicyviolation',
  (event) => window.__violations.push(event.violatedDirective + ' ' + event.blockedURI));
// From the press of F to the article (or its failure) drawn: the longest gap
// between animation frames meanwhile, and whether "Reducing…" showed.
window.addEventListener('keydown', (event) => {
  const run = window.__run;
  if (!run || run.press || event.key !== 'f') return;
  run.press = performance.now();
  let last = run.press;
  const frame = () => {
    const now = performance.now();
    run.worst = Math.max(run.worst, now - last);
    last = now;
    if (!run.drawn) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}, true);
new MutationObserver(() => {
  const run = window.__run;
  if (!run || !run.press || run.shown) return;
  const status = document.querySelector('.entry-preview-status')?.textContent ?? '';
  if (status === 'Reducing…') run.reducing = true;
  const failure = document.querySelector('.entry-preview-failure');
  if (!document.querySelector('.entry-preview-article') && !failure) return;
  run.shown = performance.now();
  run.failure = failure ? status : '';
  requestAnimationFrame(() => setTimeout(() => { run.drawn = performance.now(); }, 0));
}).observe(document.body, { subtree: true, childList: true, characterData: true });
"""

OPEN_ENTRY = """
const [title, index] = arguments;
const cell = [...document.querySelectorAll('.grid-item')]
  .find((c) => c.querySelector('.tile-header h3')?.textContent === title);
const entry = cell?.querySelectorAll('.item-content')[index];
entry?.focus();
return !!entry && document.activeElement === entry;
"""

# What the article holds, read once it is drawn.
ARTICLE_FACTS = """
const article = document.querySelector('.entry-preview-article');
const body = article.querySelector('.entry-preview-body');
const hrefs = [...body.querySelectorAll('a[href]')].map((a) => a.getAttribute('href'));
const pictures = [...body.querySelectorAll('img')];
return {
  title: article.querySelector('.entry-preview-article-title')?.textContent ?? '',
  meta: article.querySelector('.entry-preview-article-meta')?.textContent ?? '',
  characters: body.textContent.length,
  links: hrefs.length,
  linksOnServer: hrefs.filter((href) => href.startsWith(arguments[0] + '/')).length,
  pictures: pictures.length,
  picturesOnServer: pictures.filter((img) => img.getAttribute('src').startsWith(arguments[0] + '/')).length,
  lazy: pictures.every((img) => img.loading === 'lazy'),
  forbidden: body.querySelectorAll('script, style, form, input, button, iframe, object, embed').length,
  comments: body.textContent.includes('Reader 1'),
  ran: [window.__ranInPage, window.__ranInArticle].filter(Boolean).length,
};
"""

FIRST_PICTURE_LOADED = """
const img = document.querySelector('.entry-preview-body img');
if (!img) return 'none';
img.scrollIntoView({ block: 'center' });
return img.complete && img.naturalWidth > 0 ? img.currentSrc : false;
"""

FETCH_ALONE = """
const [url, done] = arguments;
const start = performance.now();
window.__TAVRIN__.invoke('fetch_article', { url }).then(
  (answer) => done({ ms: performance.now() - start, characters: answer.html.length }),
  (error) => done({ ms: performance.now() - start, error: String(error) }));
"""


def p95(values: list[float]) -> float:
    """Nearest rank: with ten runs, the slowest."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(0.95 * len(ordered)) - 1)]


def measure(app: tavrin_e2e.Session, title: str, index: int) -> dict:
    """Opens the preview of entry `index` of the tile `title`, presses F and
    waits for the article (or its failure) to be drawn."""
    if not tavrin_e2e.wait_until(app, f"entry {index} of {title}", OPEN_ENTRY, title, index):
        raise AssertionError(f"no entry {index} in {title}")
    app.keys("p")
    app.wait_for(".entry-preview")
    app.execute("window.__run = { press: 0, shown: 0, drawn: 0, worst: 0, reducing: false };")
    app.keys("f")
    run = tavrin_e2e.wait_until(app, "the article drawn",
                                "return window.__run.drawn && window.__run;", timeout=120)
    return run


def close_preview(app: tavrin_e2e.Session) -> None:
    app.keys("Escape")
    tavrin_e2e.wait_until(app, "the preview closed", "return !document.querySelector('.entry-preview');")


def main() -> None:
    skip_if_needed("article")
    with ArticleServer() as server, AppProfile() as profile:
        feeds, tiles = [], []
        for n, (name, body) in enumerate(PAGES.items()):
            server.add(f"/{slug(name)}/index.html", body, "text/html; charset=utf-8")
            items = [{"title": f"{name} {run}", "link": server.url(f"/{slug(name)}/index.html?run={run}"),
                      "description": f"{name}, run {run}",
                      "pubDate": f"Tue, 05 Mar 2024 12:{59 - run:02d}:00 GMT"} for run in range(RUNS)]
            feed_path = f"/feeds/{slug(name)}.xml"
            server.add(feed_path, rss_document(name, items), "application/rss+xml")
            feeds.append({"id": f"feed-{n}", "title": name, "url": server.url(feed_path),
                          "refreshInterval": 60})
            tiles.append({"id": f"tile-{n}", "type": "rss", "feedId": f"feed-{n}",
                          "layout": {"x": n * 3, "y": 0, "w": 3, "h": 4}})
        profile.write_data(json.dumps({"feeds": feeds, "watches": [], "tiles": tiles}))

        results: dict[str, list[dict]] = {name: [] for name in PAGES}
        facts: dict[str, dict] = {}
        kept: dict[str, dict] = {}
        fetches: dict[str, list[float]] = {name: [] for name in PAGES}
        with tavrin_e2e.launch(profile) as app:
            app.set_window_size(1400, 1000)
            tavrin_e2e.wait_until(app, "every tile listed", """
                return document.querySelectorAll('.grid-item .item-content').length === arguments[0];""",
                                  RUNS * len(PAGES), timeout=60)
            app.execute(MONITOR)
            for run in range(RUNS):
                for name in PAGES:
                    result = measure(app, name, run)
                    if result["failure"]:
                        raise AssertionError(f"{name}: {result['failure']}")
                    if run == 0:
                        facts[name] = app.execute(ARTICLE_FACTS, server.base)
                        facts[name]["picture"] = tavrin_e2e.wait_until(
                            app, "the article's first picture loaded", FIRST_PICTURE_LOADED)
                    results[name].append(result)
                    close_preview(app)
            # Opened again: the kept article, without a fetch.
            for name in PAGES:
                asked = len(server.requests)
                kept[name] = measure(app, name, 0)
                kept[name]["fetched"] = sum(path.startswith(f"/{slug(name)}/index.html")
                                            for path in server.requests[asked:])
                close_preview(app)
            for name in PAGES:
                for _ in range(3):
                    answer = app.execute_async(FETCH_ALONE, server.url(f"/{slug(name)}/index.html"),
                                               timeout=60)
                    fetches[name].append(answer["ms"])
            violations = app.execute("return window.__violations;")

    print(f"article bench: {RUNS} runs per page; times on the page's clock, ms")
    print(f"{'page':<14}{'size':>9}{'median':>9}{'p95':>8}{'gap med':>9}{'gap max':>9}"
          f"{'fetch':>8}{'kept':>7}  reducing shown")
    for name, runs in results.items():
        totals = [r["drawn"] - r["press"] for r in runs]
        gaps = [r["worst"] for r in runs]
        size = len(PAGES[name]) / 1e6
        print(f"{name:<14}{size:>7.2f}MB{median(totals):>9.0f}{p95(totals):>8.0f}"
              f"{median(gaps):>9.0f}{max(gaps):>9.0f}{median(fetches[name]):>8.0f}"
              f"{kept[name]['drawn'] - kept[name]['press']:>7.0f}  "
              f"{sum(r['reducing'] for r in runs)}/{len(runs)}")
    for name, runs in results.items():
        totals = ", ".join(f"{r['drawn'] - r['press']:.0f}" for r in runs)
        gaps = ", ".join(f"{r['worst']:.0f}" for r in runs)
        print(f"  {name}: press to drawn {totals}; longest frame gaps {gaps}")
    print("what the article holds (first run of each page):")
    for name, fact in facts.items():
        print(f"  {name}: {json.dumps(fact, ensure_ascii=False)}")
    print("kept articles opened again: "
          + ", ".join(f"{name} fetched {k['fetched']} time(s)" for name, k in kept.items()))
    print(f"CSP violations reported by the page: {violations or 'none'}")
    failed = [f"{name}: {what}" for name, fact in facts.items() for what, broken in (
        ("something ran", fact["ran"] > 0),
        ("scripts, forms or frames left", fact["forbidden"] > 0),
        ("a link not on the server", fact["linksOnServer"] != fact["links"]),
        ("a picture not on the server", fact["picturesOnServer"] != fact["pictures"]),
        ("a picture not lazy", not fact["lazy"]),
        ("comments in the article", fact["comments"])) if broken]
    failed += [f"{name}: kept article fetched again" for name, k in kept.items() if k["fetched"]]
    failed += [f"CSP: {violation}" for violation in violations]
    if failed:
        raise AssertionError("checks failed:\n" + "\n".join(failed))
    print("checks: nothing ran, nothing forbidden left, links and pictures on the server, "
          "kept articles not fetched again")



if __name__ == "__main__":
    main()
