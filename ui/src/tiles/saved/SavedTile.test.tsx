import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import axe from "axe-core";
import { describe, expect, it, vi } from "vitest";
import type { Feed } from "../../model/appData";
import { feedEntry } from "../../testing/feedEntries";
import { pageEntryStore } from "../../testing/memoryEntryStore";
import { render } from "../../testing/render";
import { setUpTileTests } from "../../testing/tileTests";
import FeedTile from "../feed/FeedTile";
import { newSavedTile } from "./record";
import SavedTile from "./SavedTile";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../host", () => ({ invoke }));

const news: Feed = { id: "feed-1", title: "Example News", url: "https://news.test/rss" };
// Removed since its entry was saved: only the store knows its name.
const gone: Feed = { id: "feed-9", title: "Gone Weekly", url: "https://gone.test/rss" };
const day = "2024-03-05T12:00:00Z";

const savedTile = newSavedTile("tile-saved");
const listed = () =>
  screen.getAllByRole("listitem").map((item) => [item.querySelector(".item-source")?.textContent, item.querySelector(".item-title")?.textContent]);

async function save(feed: Feed, n: number) {
  pageEntryStore.keepAnswer(feed.id, feed.title, [feedEntry(feed, n, day)], Date.now());
  await pageEntryStore.setEntryState([{ feedId: feed.id, key: `link:${feed.url}/${n}` }], { saved: true });
}

setUpTileTests(invoke);

describe("the saved entries tile", () => {
  it("lists saved entries newest saved first with their feed's name, and takes one out", async () => {
    await save(news, 1);
    await save(gone, 2);
    render(<SavedTile tile={savedTile} feeds={[{ ...news, title: "Renamed News" }]} />);
    await screen.findByText("Gone Weekly 2");
    expect(screen.getByRole("heading", { name: "Saved for later" })).toBeTruthy();
    expect(listed()).toEqual([
      ["Gone Weekly", "Gone Weekly 2"],
      ["Renamed News", "Example News 1"],
    ]);

    fireEvent.click(within(screen.getAllByRole("listitem")[0]).getByRole("button", { name: "Remove from saved" }));
    await waitFor(() => expect(listed()).toEqual([["Renamed News", "Example News 1"]]));
    expect(invoke).not.toHaveBeenCalled();
  });

  it("shows an entry saved in another tile, and opens its preview as other lists do", async () => {
    invoke.mockResolvedValue([feedEntry(news, 1, day)]);
    render(
      <>
        <FeedTile tile={{ id: "tile-1", type: "rss", feedId: news.id, layout: { x: 0, y: 0, w: 2, h: 2 } }} feed={news} />
        <SavedTile tile={savedTile} feeds={[news]} />
      </>,
    );
    expect(await screen.findByText("No items")).toBeTruthy();
    const [entry] = await screen.findAllByRole("listitem");
    fireEvent.click(within(entry).getByRole("button", { name: "Save for later" }));
    await waitFor(() => expect(screen.getAllByText("Example News 1")).toHaveLength(2));

    const saved = screen.getAllByRole("listitem")[1];
    fireEvent.keyDown(within(saved).getByRole("link"), { key: "p" });
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "Example News 1" })).toBeTruthy();
    expect(within(dialog).getByRole("button", { name: "Remove from saved" })).toBeTruthy();
  });

  // Names, roles and nesting; colour contrast needs a real view (e2e).
  it("passes axe with an entry's actions in reach and with its preview open", async () => {
    await save(gone, 2);
    // In the page's main area, as the grid has it.
    render(
      <main>
        <SavedTile tile={savedTile} feeds={[]} />
      </main>,
    );
    const link = within(await screen.findByRole("listitem")).getByRole("link");
    link.focus();
    const check = async () => {
      const { violations } = await axe.run(document.body, { rules: { "color-contrast": { enabled: false } } });
      return violations.map(({ id, nodes }) => [id, nodes.map((node) => node.html)]);
    };
    expect(await check()).toEqual([]);
    fireEvent.keyDown(link, { key: "p" });
    expect(within(screen.getByRole("dialog")).getByRole("button", { name: "Remove from saved" })).toBeTruthy();
    expect(await check()).toEqual([]);
  });
});
