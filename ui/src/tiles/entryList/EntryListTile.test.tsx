import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Feed } from "../../model/appData";
import type { FeedItem } from "../../model/feedItems";
import { feedEntry } from "../../testing/feedEntries";
import type { TileSource } from "../../hooks/useTileSources";
import { render } from "../../testing/render";
import { setUpTileTests } from "../../testing/tileTests";
import EntryListTile from "./EntryListTile";
import { readEntryLook } from "./entryLook";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../host", () => ({ invoke }));

const feed: Feed = { id: "feed-1", title: "Kept", url: "https://kept.test/rss" };
const item = (n: number) => feedEntry(feed, n, "2024-03-05T12:00:00Z");

const FETCHED_AT = Date.UTC(2024, 2, 5, 12);

// A source the network never feeds: only what an earlier run kept.
const keptOnly: TileSource<FeedItem> = {
  key: ["kept", feed.id],
  stored: () => Promise.resolve({ records: [item(1), item(2)], fetchedAt: FETCHED_AT }),
  errorText: () => "unused",
  logLabel: "unused",
};

function show(actions = [{ label: "Keep", key: "k", run: vi.fn() }]) {
  render(
    <EntryListTile
      title="Kept entries"
      kindClass="tavrin-tile"
      look={readEntryLook({ id: "tile-1", type: "kept", layout: { x: 0, y: 0, w: 2, h: 2 } })}
      layout={{ x: 0, y: 0, w: 2, h: 2 }}
      feeds={[feed]}
      sources={[keptOnly]}
      periodMs={60_000}
      namesFeeds={false}
      actions={actions}
    />,
  );
  return actions[0].run;
}

setUpTileTests(invoke);

describe("a list fed by what was kept", () => {
  it("lists the kept entries with their fetch time and never calls the host", async () => {
    show();
    expect(await screen.findByText("Kept 1")).toBeTruthy();
    expect(screen.getAllByRole("listitem")).toHaveLength(2);
    expect(document.querySelector(".tile-freshness")?.getAttribute("title")).toBeTruthy();
    expect(invoke).not.toHaveBeenCalled();
  });

  it("runs an entry's own action from its button and from its key", async () => {
    const run = show();
    await screen.findByText("Kept 1");
    const [first, second] = screen.getAllByRole("listitem");
    fireEvent.click(within(first).getByRole("button", { name: "Keep" }));
    expect(run).toHaveBeenLastCalledWith(item(1), feed.id);
    const link = within(second).getByRole("link");
    expect(link.getAttribute("aria-keyshortcuts")).toBe("P S K");
    await act(async () => fireEvent.keyDown(link, { key: "K" }));
    expect(run).toHaveBeenLastCalledWith(item(2), feed.id);
    // The button's click does not open the entry behind it.
    expect(invoke).not.toHaveBeenCalledWith("open_url", expect.anything());
  });
});
