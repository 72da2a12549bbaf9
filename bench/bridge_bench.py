"""The command bridge as the page sees it, in the real window.

Delivery: one `fetch_rss_feed` of a 1,000, 20,000 and 50,000-item feed on a
loopback server, timed inside the page from the call of
`window.__TAVRIN__.invoke` to the moment its promise resolves with the parsed
list (download, reading, mapping, the bridge and the page's parse together).

Refresh: 200 `fetch_rss_feed` calls started at once from the page
(Promise.all), against a server that answers each 10-item feed after 200 ms,
each feed under a host name of its own (f0.localhost, f1.localhost, ...: all
this machine; the host runs at most six transfers per host); in the same run `curl --parallel --parallel-immediate --parallel-max 200`
downloads the same 200 addresses, which is the limit (its time includes
starting curl).

Each round launches the app afresh through WebKitWebDriver and makes one
warm-up call first. Medians over the rounds.

Usage: bridge_bench.py BUILD_DIR [rounds]   (default 3)
"""

import subprocess
import sys
import tempfile
import time
from pathlib import Path

from window_bench_support import (AppProfile, FeedServer, binaries, median, rss_feed, runs_text,
                                  skip_if_needed, tavrin_e2e, using)

ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
SIZES = [1_000, 20_000, 50_000]
FEEDS = 200
SERVER_DELAY = 0.2

TIME_ONE = """
const [url, done] = arguments;
const start = performance.now();
window.__TAVRIN__.invoke("fetch_rss_feed", { url, feedId: "bench" }).then(
  (items) => done({ seconds: (performance.now() - start) / 1000, count: items.length }),
  (failure) => done({ failure: String(failure) }));
"""

TIME_ALL = """
const [urls, done] = arguments;
const start = performance.now();
Promise.all(urls.map((url, i) =>
  window.__TAVRIN__.invoke("fetch_rss_feed", { url, feedId: "feed-" + i }))).then(
  (lists) => done({ seconds: (performance.now() - start) / 1000,
                    count: lists.reduce((sum, items) => sum + items.length, 0) }),
  (failure) => done({ failure: String(failure) }));
"""


def in_page(app, script, *args, expect):
    result = app.execute_async(script, *args, timeout=120)
    if "failure" in result or result["count"] != expect:
        raise RuntimeError(f"the page's calls failed: {result}")
    return result["seconds"]


def curl_parallel(config: Path) -> float:
    start = time.monotonic()
    subprocess.run(["curl", "--parallel", "--parallel-immediate", "--parallel-max", str(FEEDS),
                    "--silent", "--show-error", "--config", str(config)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main() -> None:
    skip_if_needed("bridge")
    builds = binaries()
    delivery = {label: {size: [] for size in SIZES} for label, _ in builds}
    page_refresh = {label: [] for label, _ in builds}
    curl_refresh = []
    with (FeedServer(lambda name: rss_feed(name, int(name.removeprefix("items-")))) as big,
          FeedServer(lambda name: rss_feed(name, 10), delay=SERVER_DELAY) as slow,
          tempfile.NamedTemporaryFile("w", suffix=".curl") as config):
        urls = [slow.url(str(i)).replace("//127.0.0.1:", f"//f{i}.localhost:")
                for i in range(FEEDS)]
        config.write("".join(f'url = "{url}"\noutput = "/dev/null"\n' for url in urls))
        config.flush()
        for size in SIZES:
            big.body(f"items-{size}")  # generated once, before anything is timed
        for _ in range(ROUNDS):
            for label, binary in builds:
                with using(binary), AppProfile() as profile, tavrin_e2e.launch(profile) as app:
                    in_page(app, TIME_ONE, big.url("items-1000"), expect=1000)  # warm-up
                    for size in SIZES:
                        delivery[label][size].append(
                            in_page(app, TIME_ONE, big.url(f"items-{size}"), expect=size))
                    curl_refresh.append(curl_parallel(Path(config.name)))
                    page_refresh[label].append(
                        in_page(app, TIME_ALL, urls, expect=FEEDS * 10))

    print(f"Bridge delivery, timed in the page (median of {ROUNDS} launches):")
    for label, _ in builds:
        for size in SIZES:
            runs = delivery[label][size]
            print(f"  {label:<10} {size:>6} items ({len(big.body(f'items-{size}')) / 1e6:4.1f} MB)"
                  f"  median {median(runs):6.3f} s   (runs: {runs_text(runs, digits=3)})")
    curl = median(curl_refresh)
    print(f"Refresh of {FEEDS} feeds, server delay {SERVER_DELAY * 1000:.0f} ms:")
    print(f"  curl --parallel (limit)       median {curl:6.3f} s   "
          f"(runs: {runs_text(curl_refresh, digits=3)})")
    for label, _ in builds:
        runs = page_refresh[label]
        print(f"  {label:<10} from the page   median {median(runs):6.3f} s   "
              f"{median(runs) / curl:4.2f} x curl   (runs: {runs_text(runs, digits=3)})")


if __name__ == "__main__":
    main()
