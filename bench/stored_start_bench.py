"""Starting with stored entries, in the real window: 207 feeds on 207 host
names (as in many_hosts_bench.py: one loopback server answers every feed
after 200 ms, 20 entries each), the dashboard filled from the entry store
while the first fetch runs, or while it fails.

Start-up, on the page's own clock: from the page's navigation start until
every tile visible in the main area lists entries, (i) with the feeds
answering after 200 ms and (ii) with the feed server down (it takes each
connection and closes it unanswered). The watcher is an animation-frame
loop started as soon as the driver can run a script in the page, before
the page's root renders, so no listing can come before it; it also notes
when the root and the grid were first drawn and when the page's host calls
went out and were answered (a hook on the bridge's port: the bridge keeps
the port object it was given, and looks up its postMessage on every call),
which shows where the time goes. A start ends once every feed's fetch was
answered. First a seeding start fetches and stores every feed; starts with
the store file removed give today's figure beside it. One warm-up run, then
the median of the measured runs.

Memory: PSS (smaps_rollup) of the app and every process it started, 5 s
after every feed's data is loaded: without stored entries, with every
feed's last answer stored (20 entries each), and with 100,000 more entries
in the store (bench/tools/entry_store_seed adds them, about 480 a feed in
20-entry answers, before the feeds' own answers are stored again). PSS
splits shared pages among the processes mapping them, so it drops while
other WebKit apps run; the private dirty total beside it does not.

Search, with the 100,000 entries: queries typed into the header's search
field with real key events, from frequent words (50 hits, the most drawn)
to rare pairs. On the page's clock: when the search's debounce timer
(SEARCH_DELAY_MS of ui/src/hooks/useEntrySearch.ts, through a hook on the
page's timers) fires, when its search_entries call goes out and its answer
comes in (the hook on the bridge's port), when the results are committed
(a MutationObserver on the results panel) and when they are drawn (the
first task after the next animation frame). The target is from the answer
in to the results drawn.

Usage: stored_start_bench.py BUILD_DIR [runs]   (default 3)
"""

import re
import subprocess
import sys
import time

from window_bench_support import (BENCH, GRID_PROBES, AppProfile, FeedServer, build, median, memory_mib,
                                  process_name, rss_feed, runs_text, skip_if_needed, tavrin_e2e)
from many_hosts_bench import DELAY, FEEDS, SETTLE, write_document

RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
SEEDED = 100_000
SEEDER = build / "bench" / "tools" / "entry_store_seed"
TARGET_START_MS = 400
TARGET_MEMORY_MB = 15
TARGET_SEARCH_MS = 50
SEARCH_DELAY_MS = int(re.search(
    r"SEARCH_DELAY_MS = (\d+)",
    (BENCH.parent / "ui" / "src" / "hooks" / "useEntrySearch.ts").read_text())[1])

# many_hosts_bench.py's watcher, started before the page renders (the main
# area is looked up on every frame, since it does not exist yet at the
# start), plus when the page's root and grid were drawn, and the page's
# calls to the host as they go out and their answers come in (the bridge
# keeps the port it was given at start and looks its postMessage up on each
# call). Done once the visible tiles list, every feed's fetch was answered
# and no tile is loading or failed.
WATCH = """
const [count, done] = arguments;
const t = { installed: performance.now(), early: !document.querySelector('.grid-item'), calls: {} };
const port = window.webkit.messageHandlers.tavrin;
const post = port.postMessage;
port.postMessage = function (text) {
  const name = JSON.parse(text.slice(0, text.indexOf('\\n')));
  const call = (t.calls[name] ??= { sent: 0, answered: 0, size: 0 });
  call.sent += 1;
  call.firstSent ??= performance.now();
  const reply = post.call(this, text);
  reply.then((answer) => {
    call.answered += 1;
    call.lastAnswer = performance.now();
    call.firstAnswer ??= call.lastAnswer;
    call.size = Math.max(call.size, (answer.ok ?? answer.error ?? '').length);
  }, () => {});
  return reply;
};
""" + GRID_PROBES + """const check = () => {
  const now = performance.now();
  if (t.root === undefined && document.getElementById('root')?.childElementCount > 0) t.root = now;
  if (t.grid === undefined && cells().length === count) t.grid = now;
  if (t.visible === undefined && visibleListed()) t.visible = now;
  const fetches = t.calls.fetch_rss_feed;
  if (t.visible !== undefined && fetches?.sent >= count && fetches.answered === fetches.sent
      && allLoaded()) {
    t.all = now;
    return done(t);
  }
  requestAnimationFrame(check);
};
requestAnimationFrame(check);
"""

# How many feeds the store holds the benchmark server's answer for, as
# their last good answer (not the seeded entries).
STORED_ANSWERS = """
const [ids, done] = arguments;
window.__TAVRIN__.invoke('load_entries', { feedIds: ids, limit: 1 }).then(
  (answer) => done(answer.feeds.filter((feed) => feed.fetchedAt !== null
    && feed.items[0]?.current && feed.items[0].link.startsWith('https://example.org/')).length),
  (failure) => done(String(failure)));
"""

# The search's clock: when its debounce timer fires (a hook on the page's
# timers, for the timer of SEARCH_DELAY_MS), when its search_entries call
# goes out and its answer comes in (a hook on the bridge's port, as in WATCH),
# when the results are committed (a MutationObserver on the panel) and when
# they are drawn (the first task after the next animation frame).
CLOCK = """
const [delay] = arguments;
if (window.__searchClock) return;
const clock = window.__searchClock = {};
const field = document.querySelector('.search-field');
const panel = document.querySelector('.search-panel');
const plain = window.setTimeout;
window.setTimeout = function (callback, ms, ...rest) {
  if (ms !== delay || typeof callback !== 'function') {
    return plain.call(window, callback, ms, ...rest);
  }
  return plain.call(window, (...args) => {
    if (field.value.trim() === clock.query) clock.fired = performance.now();
    return callback(...args);
  }, ms, ...rest);
};
const port = window.webkit.messageHandlers.tavrin;
const post = port.postMessage;
port.postMessage = function (text) {
  const reply = post.call(this, text);
  const line = text.indexOf('\\n');
  if (JSON.parse(text.slice(0, line)) === 'search_entries'
      && JSON.parse(text.slice(line + 1)).query === clock.query) {
    clock.sent = performance.now();
    reply.then(() => { clock.answered = performance.now(); }, () => {});
  }
  return reply;
};
new MutationObserver(() => {
  if (clock.answered === null || clock.committed !== null) return;
  const status = panel.querySelector('.search-status').textContent;
  if (!status || status === 'Searching…') return;
  clock.committed = performance.now();
  clock.status = status;
  requestAnimationFrame(() => plain.call(window, () => { clock.drawn = performance.now(); }, 0));
}).observe(panel, { subtree: true, childList: true, characterData: true, attributes: true });
"""

NEXT_QUERY = """
Object.assign(window.__searchClock, { query: arguments[0], fired: null, sent: null,
                                      answered: null, committed: null, drawn: null });
const field = document.querySelector('.search-field');
field.focus();
field.select();
"""


class SwitchableServer(FeedServer):
    """The feed server, which can be down: it then closes every connection
    at once, unanswered."""

    down = False

    async def _answer(self, reader, writer):
        if self.down:
            writer.close()
            return
        await super()._answer(reader, writer)


def app_pids(session):
    return [pid for pid in session.driver.app_processes()
            if process_name(pid) in ("app", "web process", "network process")]


def start_once(profile: AppProfile, settle: bool = False, stored: bool = False,
               then=None) -> dict:
    """One start of the app; the figures of its watcher, the PSS of its
    processes `SETTLE` seconds after loading when `settle`, and, when
    `stored`, only once the store holds every feed's answer."""
    driver = tavrin_e2e.Driver(profile.environment(), profile.log_file)
    try:
        session = driver.new_session()
        try:
            seen = session.execute_async(WATCH, FEEDS, timeout=120)
            if settle:
                time.sleep(SETTLE)
                seen["memory"] = {process_name(pid): memory_mib(pid)
                                  for pid in app_pids(session)}
            if stored:
                ids = [f"feed-{n}" for n in range(1, FEEDS + 1)]
                deadline = time.monotonic() + 60
                while (count := session.execute_async(STORED_ANSWERS, ids)) != FEEDS:
                    if time.monotonic() > deadline:
                        raise AssertionError(f"{count} of {FEEDS} answers stored")
                    time.sleep(0.2)
            if then is not None:
                seen["then"] = then(session)
            return seen
        finally:
            session.close()
    finally:
        driver.stop(grace=10)


def remove_store(profile: AppProfile) -> None:
    for name in ("entries.sqlite", "entries.sqlite-wal", "entries.sqlite-shm"):
        (profile.app_data_dir / name).unlink(missing_ok=True)


def measured(profile: AppProfile, settle: bool = False) -> list[dict]:
    start_once(profile)  # warm-up
    return [start_once(profile, settle=settle) for _ in range(RUNS)]


def search_queries() -> list[str]:
    """Words of the seeded entries from the most frequent to rare ones
    (every single word is in more than 50 entries, so those searches draw
    the most hits, 50), the start of a word, pairs of rare words, the feeds'
    own words and a word found nowhere."""
    ranks = [0, 3, 10, 30, 100, 300, 1000, 2000, 3000, 4000, 50, 700,
             1000, 2000, 3000, 4000, 2500, 3500, 200, 3900]
    words = subprocess.run([str(SEEDER), "words", *map(str, ranks)], check=True,
                           capture_output=True, text=True).stdout.split()
    singles, prefixes, pairs = words[:10], words[10:12], words[12:]
    return (singles + [word[:4] for word in prefixes]
            + [f"{a} {b}" for a, b in zip(pairs[::2], pairs[1::2])]
            + ["story", "happened today", "quibble"])


def search_figures(session) -> list[dict]:
    session.execute(CLOCK, SEARCH_DELAY_MS)
    session.keys("/")
    figures = []
    for query in search_queries():
        session.execute(NEXT_QUERY, query)
        session.keys(query)
        clock = tavrin_e2e.wait_until(session, f"the results for {query!r}", """
            const clock = window.__searchClock;
            return clock.drawn !== null && clock;""", timeout=30)
        figures.append({**clock, "query": query})
    return figures


def main() -> None:
    skip_if_needed("stored_start")
    if not SEEDER.exists():
        sys.exit(f"stored_start: {SEEDER} is not built")
    began = time.monotonic()
    with SwitchableServer(lambda name: rss_feed(name, 20), delay=DELAY) as server, \
            AppProfile() as profile:
        write_document(profile, server)
        # The seeding start, which also creates the web profile.
        start_once(profile, stored=True)
        # Without stored entries: the store removed before each start. Each
        # start stores every feed's answer again.
        remove_store(profile)
        start_once(profile)
        baseline = []
        for _ in range(RUNS):
            remove_store(profile)
            baseline.append(start_once(profile, settle=True, stored=True))
        online = measured(profile, settle=True)
        server.down = True
        offline = measured(profile)
        server.down = False

        store = profile.app_data_dir / "entries.sqlite"
        seeding = time.monotonic()
        subprocess.run([str(SEEDER), str(store), str(FEEDS), str(SEEDED)], check=True)
        seeding = time.monotonic() - seeding
        # The warm-up, after which the feeds' own answers are their last good
        # ones again, the seeded entries older ones.
        start_once(profile, stored=True)
        seeded = [start_once(profile, settle=True) for _ in range(RUNS)]
        server.down = True
        seeded_offline = measured(profile)
        server.down = False
        searched = start_once(profile, then=search_figures)["then"]
        store_size = sum(path.stat().st_size for path in store.parent.glob("entries.sqlite*"))

    def figure(values, digits=0):
        return f"{median(values):5.{digits}f} ms   ({runs_text(values, digits=digits)})"

    def verdict(value, target):
        return f"target <= {target} ms: " + ("met" if value <= target else "NOT met")

    def start_lines(title, runs, target=True):
        visible = [run["visible"] for run in runs]
        load = [run["calls"].get("load_entries") for run in runs]
        print(f"  {title}")
        print(f"    page start to every visible tile listing    {figure(visible)}"
              + (f"   {verdict(median(visible), TARGET_START_MS)}" if target else ""))
        print(f"      the page's root drawn                     "
              f"{figure([run['root'] for run in runs])}")
        print(f"      the grid of {FEEDS} tiles drawn              "
              f"{figure([r['grid'] for r in runs])}")
        if all(load):
            print(f"      load_entries sent                         "
                  f"{figure([call['firstSent'] for call in load])}")
            print(f"      load_entries answered                     "
                  f"{figure([call['firstAnswer'] for call in load])}"
                  f"   ({median([call['size'] for call in load]) / 1e6:.1f} MB of JSON)")
        fetches = [run["calls"]["fetch_rss_feed"] for run in runs]
        print(f"      the first feed fetch sent                 "
              f"{figure([call['firstSent'] for call in fetches])}")
        print(f"      the last feed fetch answered              "
              f"{figure([call['lastAnswer'] for call in fetches])}")
        if not all(run["early"] for run in runs):
            print("    (in some runs the tiles were drawn before the watcher started)")

    def pss_line(title, runs):
        names = sorted(runs[0]["memory"])
        pss = {name: median([run["memory"][name][0] for run in runs]) for name in names}
        private = median([sum(dirty for _, dirty in run["memory"].values()) for run in runs])
        total = sum(pss.values())
        print(f"  {title:<37} {total:4.0f} MiB ("
              + ", ".join(f"{name} {pss[name]:.0f}" for name in names)
              + f"; runs {runs_text([sum(p for p, _ in run['memory'].values()) for run in runs])})"
              + f"; private dirty {private:.0f} MiB")
        return total, private

    print(f"{FEEDS} feeds on {FEEDS} host names, answered after {DELAY * 1000:.0f} ms; "
          f"median of {RUNS} runs (each run listed), on the page's clock:")
    start_lines("without stored entries (today's start):", baseline, target=False)
    start_lines("with stored entries, the feeds answering:", online)
    start_lines("with stored entries, the feed server down:", offline)
    start_lines(f"with {SEEDED:,} more stored entries, the feeds answering:", seeded)
    start_lines(f"with {SEEDED:,} more stored entries, the feed server down:", seeded_offline)

    print(f"PSS {SETTLE:.0f} s after every feed loaded ({SEEDED:,} more entries seeded in "
          f"{seeding:.0f} s; {store_size / 2**20:.0f} MiB on disk):")
    without = pss_line("without stored entries", baseline)
    pss_line("with every feed's last answer stored", online)
    with_seeded = pss_line(f"with {SEEDED:,} more stored entries", seeded)
    above = (with_seeded[0] - without[0]) * 2**20 / 1e6
    print(f"  above today's: PSS {above:+.1f} MB, private dirty "
          f"{(with_seeded[1] - without[1]) * 2**20 / 1e6:+.1f} MB   "
          f"target at most {TARGET_MEMORY_MB} MB above: "
          + ("met" if above <= TARGET_MEMORY_MB else "NOT met"))

    print(f"Search in the window with {SEEDED:,} more stored entries, {len(searched)} queries "
          "typed (median, then min-max):")

    def search_line(title, start, end, target=False):
        values = [run[end] - run[start] for run in searched]
        print(f"  {title:<46} {median(values):5.1f} ms   ({min(values):.1f}-{max(values):.1f})"
              + (f"   {verdict(median(values), TARGET_SEARCH_MS)}" if target else ""))

    search_line("the host's answer in to the results drawn", "answered", "drawn", target=True)
    search_line("  to the results committed", "answered", "committed")
    search_line("the search_entries call out to its answer in", "sent", "answered")
    search_line(f"the debounce fired ({SEARCH_DELAY_MS} ms) to the results drawn", "fired",
                "drawn")
    print("  queries (answer in to drawn): " + "; ".join(
        f"{run['query']!r} {run['status']} {run['drawn'] - run['answered']:.0f} ms"
        for run in searched))
    print(f"(whole run {time.monotonic() - began:.0f} s)")


if __name__ == "__main__":
    main()
