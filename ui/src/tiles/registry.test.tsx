import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Tile } from "../model/appData";
import App from "../components/App";
import { render } from "../testing/render";
import { noteTileKind } from "../testing/stubKind/kind";
import { TILE_KINDS, TileKindsProvider, tileFeedIds, tileName, tileNotifies, type TileKinds } from "./registry";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const feed = { id: "feed-a", title: "feed-a", url: "https://a.test/rss" };
const at = (x: number, y: number) => ({ x, y, w: 2, h: 2 });
const feedTile: Tile = { id: "tile-1", type: "rss", feedId: "feed-a", layout: at(0, 0) };

const saves = () =>
  invoke.mock.calls
    .filter(([command]) => command === "save_app_data")
    .map(([, args]) => JSON.parse(args.data as string) as { tiles: Tile[] });
const savedTile = (id: string) => saves().at(-1)!.tiles.find((tile) => tile.id === id)!;
const cell = (id: string) => document.querySelector<HTMLElement>(`.grid-item[data-tile-id="${id}"]`);

async function start(tiles: Tile[], kinds: TileKinds = TILE_KINDS) {
  const stored = JSON.stringify({ feeds: [feed], watches: [], tiles });
  invoke.mockImplementation((command: string) =>
    Promise.resolve(command === "load_app_data" ? stored : command === "fetch_rss_feed" ? [] : null),
  );
  render(
    <TileKindsProvider value={kinds}>
      <App />
    </TileKindsProvider>,
  );
  await waitFor(() => expect(saves()).toHaveLength(1));
}

beforeEach(() => {
  localStorage.clear();
  invoke.mockReset();
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("the registry of tile kinds", () => {
  it("draws, places and configures a new kind registered with one line", async () => {
    const kinds: TileKinds = { ...TILE_KINDS, kinds: [...TILE_KINDS.kinds, noteTileKind] };
    const note: Tile = { id: "tile-2", type: "note", text: "Hello", layout: at(0, 0), colour: "teal" };
    await start([feedTile, note], kinds);
    const user = userEvent.setup();

    const noteCell = within(cell("tile-2")!);
    expect(noteCell.getByText("Hello")).toBeTruthy();
    expect(noteCell.getByText("Home server")).toBeTruthy();
    // A kind without a network source calls nothing: every request is the
    // document's or the feed tile's.
    for (const [command, args] of invoke.mock.calls) {
      if (command === "load_app_data" || command === "save_app_data") continue;
      expect([command, args]).toEqual(["fetch_rss_feed", { url: feed.url, feedId: feed.id }]);
    }

    await user.click(screen.getByRole("button", { name: "Arrange tiles" }));
    const [first, second] = [savedTile("tile-1").layout, savedTile("tile-2").layout];
    const overlap = first.x < second.x + second.w && second.x < first.x + first.w && first.y < second.y + second.h && second.y < first.y + first.h;
    expect(overlap).toBe(false);

    await user.click(noteCell.getByRole("button", { name: "Tile settings" }));
    const field = within(screen.getByRole("dialog", { name: "Tile settings" })).getByLabelText("Text");
    await user.clear(field);
    await user.type(field, "Bye");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(savedTile("tile-2")).toMatchObject({ text: "Bye", colour: "teal" });
    expect(within(cell("tile-2")!).getByText("Bye")).toBeTruthy();
  });

  it("shows a tile of an unknown type as a feed tile when it names a feed, else hides and keeps it", async () => {
    const named: Tile = { id: "tile-3", type: "gallery", feedId: "feed-a", layout: at(0, 0) };
    const unreadable: Tile = { id: "tile-4", type: "gallery", pictures: ["x"], layout: at(2, 0) };
    await start([named, unreadable]);
    expect(within(cell("tile-3")!).getByRole("heading", { name: "feed-a" })).toBeTruthy();
    expect(cell("tile-4")).toBeNull();

    await userEvent.setup().click(screen.getByRole("button", { name: "Arrange tiles" }));
    expect(savedTile("tile-4")).toEqual(unreadable);
  });
});

const tile = (extra: Partial<Tile>): Tile => ({ id: "tile-1", type: "rss", layout: at(0, 0), ...extra });

describe("which tiles notify", () => {
  const feeds = [
    { id: "feed-1", title: " The Verge ", url: "https://v.example/rss" },
    { id: "feed-2", title: "Ars", url: "https://a.example/rss" },
  ];

  it.each([
    ["with notify", tile({ feedId: "feed-1", notify: true }), ["feed-1"], true, "The Verge"],
    ["without", tile({ feedId: "feed-1" }), ["feed-1"], false, "The Verge"],
    ["notify not a flag", tile({ feedId: "feed-1", notify: "yes" as never }), ["feed-1"], false, "The Verge"],
    [
      "a combined tile, by its name",
      tile({ type: "folder", name: "Tech", feedIds: ["feed-2", 7 as never, "feed-1"], notify: true }),
      ["feed-2", "feed-1"],
      true,
      "Tech",
    ],
    ["a market tile, by its watch", tile({ type: "market", watchId: "w", notify: true }), [], false, "Tech"],
  ])("%s", (_, t, feedIds, notifies, name) => {
    expect(tileFeedIds(TILE_KINDS, t)).toEqual(feedIds);
    expect(tileNotifies(TILE_KINDS, t)).toBe(notifies);
    expect(tileName(TILE_KINDS, t, { feeds, watches: [{ id: "w", name: "Tech" }], tiles: [t] })).toBe(name);
  });
});
