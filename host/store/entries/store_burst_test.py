#!/usr/bin/env python3
"""A store process killed mid-burst loses nothing it acknowledged.

Runs entry_store_burst (store_burst_main.cpp) against one file, reads its
acknowledgements until a few hundred have come, ends it with SIGKILL while
it keeps writing, and then checks the file: SQLite finds it whole
(PRAGMA integrity_check, through Python's own sqlite3) and the real store,
opened again, holds every write that was acknowledged. Three rounds on the
same file, each starting where the last one's acknowledgements stopped, so
a file recovered after one kill is written and killed again.

    store_burst_test.py <path of entry_store_burst>
"""

import os
import sqlite3
import subprocess
import sys
import tempfile

ACKS_PER_ROUND = 300
ROUNDS = 3


def burst_until_killed(burst, path, first):
    """Runs the writer from step `first`; kills it once it has acknowledged
    ACKS_PER_ROUND steps; answers the last step acknowledged."""
    writer = subprocess.Popen([burst, "write", path, str(first)], stdout=subprocess.PIPE,
                              text=True)
    last = first - 1
    for line in writer.stdout:
        last = int(line.removeprefix("ack "))
        if last - first + 1 >= ACKS_PER_ROUND:
            writer.kill()  # SIGKILL: no exit handler, no close, mid-write
            break
    writer.wait()
    if last - first + 1 < ACKS_PER_ROUND:
        sys.exit(f"the writer stopped after step {last} with status {writer.returncode}")
    return last


def integrity(path):
    # The full-text table's tokenizer lives in the app; the integrity check
    # reads the tables' pages and indexes only, which Python's SQLite can.
    db = sqlite3.connect(path)
    try:
        return [row[0] for row in db.execute("PRAGMA integrity_check")]
    finally:
        db.close()


def main():
    burst = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "entries.sqlite")
        first = 0
        for round_number in range(1, ROUNDS + 1):
            last = burst_until_killed(burst, path, first)
            checked = subprocess.run([burst, "check", path, str(last)], text=True,
                                     capture_output=True)
            if checked.returncode != 0:
                sys.exit(f"round {round_number}: acknowledged writes lost after the kill:\n"
                         + checked.stderr)
            found = integrity(path)
            if found != ["ok"]:
                sys.exit(f"round {round_number}: integrity_check: {found}")
            print(f"round {round_number}: steps {first}..{last} acknowledged, all there")
            first = last + 1


if __name__ == "__main__":
    main()
