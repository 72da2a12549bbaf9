"""Thirty feeds on one host, in the real window: how many requests the host
runs there at once and how long the thirty take.

A profile holds 30 feed tiles whose feeds all live on one loopback host that
answers each request after 500 ms. The app starts and every tile fetches at
once; the server counts the requests it is handling at the same moment (a
request counts from its connection's arrival to the end of its answer). The
host runs at most 6 transfers to one host, so the 30 go in 5 waves: the
target is never more than 6 in flight and all answered within
30 / 6 × 0.5 s + 1 s = 3.5 s, from the first request's arrival to the last
answer. Also shown: from the first arrival until every tile lists its
entries, on the page.

Usage: host_limit_bench.py BUILD_DIR [runs]   (default 3 runs)
"""

import sys
import time

from window_bench_support import (AppProfile, CountingServer, binaries, median, rss_feed, runs_text,
                                  skip_if_needed, tavrin_e2e, using, wait_until_listed,
                                  write_tiles)

runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
FEEDS = 30
DELAY = 0.5
PER_HOST = 6
TARGET_SECONDS = FEEDS / PER_HOST * DELAY + 1


def one_run() -> tuple[int, float, float, int]:
    """Most in flight, seconds from the first arrival to the last answer and
    to every tile listed, and the number of requests answered."""
    with CountingServer(lambda name: rss_feed(name, 20), DELAY) as server, \
            AppProfile() as profile:
        write_tiles(profile, server, FEEDS)
        with tavrin_e2e.launch(profile) as app:
            wait_until_listed(app, FEEDS)
            listed = time.monotonic()
        return (server.most, server.last_answer - server.first_arrival,
                listed - server.first_arrival, server.served)


def main() -> None:
    skip_if_needed("host_limit_bench")
    print(f"{FEEDS} feeds on one host answering after {DELAY * 1000:.0f} ms, {runs} runs "
          f"(target: at most {PER_HOST} in flight, all answered within {TARGET_SECONDS:.1f} s)")
    breached = False
    for label, binary in binaries():
        with using(binary):
            results = [one_run() for _ in range(runs)]
        most = max(result[0] for result in results)
        answered = [result[1] for result in results]
        listed = [result[2] for result in results]
        breached = breached or most > PER_HOST
        print(f"  {label}: most in flight {most} "
              f"({'within' if most <= PER_HOST else 'OVER'} the limit); "
              f"requests answered per run {', '.join(str(r[3]) for r in results)}")
        print(f"    first request to last answer: median {median(answered):.2f} s "
              f"({runs_text(answered, digits=2)}) "
              f"{'within' if median(answered) <= TARGET_SECONDS else 'OVER'} "
              f"{TARGET_SECONDS:.1f} s")
        print(f"    first request to every tile listed: median {median(listed):.2f} s "
              f"({runs_text(listed, digits=2)})")
    # More than six at once is a fault, not a slow machine.
    sys.exit(1 if breached else 0)


main()
