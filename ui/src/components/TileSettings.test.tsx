import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Feed, Tile, Watch } from "../model/appData";
import { newCombinedTile } from "../tiles/combined/record";
import { combinedTileKind } from "../tiles/combined/kind";
import { feedTileKind } from "../tiles/feed/kind";
import { marketTileKind } from "../tiles/market/kind";
import TileSettings from "./TileSettings";
import { render } from "../testing/render";
import { feed, feedTile, watch } from "../testing/settingsRecords";

const tile = feedTile({ textColor: "#223344" });

/** What the dialog edits, and with which kind's form. */
type Opened =
  | { kind: "feed"; feed: Feed; tile: Tile | null }
  | { kind: "watch"; watch: Watch }
  | { kind: "combined"; tile: Tile; feeds: Feed[] };

const KINDS = { feed: feedTileKind, watch: marketTileKind, combined: combinedTileKind };

function open({ kind, ...target }: Opened) {
  const onSave = vi.fn();
  const onSplit = vi.fn();
  const onClose = vi.fn();
  const form = { Form: KINDS[kind].Settings, target };
  render(<TileSettings target={form} onSave={onSave} onSplit={onSplit} onClose={onClose} />);
  return { onSave, onSplit, onClose, dialog: screen.getByRole("dialog", { name: "Tile settings" }) };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("a feed tile's settings", () => {
  it("shows the records' values, the theme's colours where the tile has none, and focuses the title", () => {
    open({ kind: "feed", feed, tile });
    expect(document.activeElement).toBe(field("Title"));
    expect([field("Title").value, field("Feed address").value]).toEqual(["News", "https://news.test/rss"]);
    expect((screen.getByLabelText("Refresh every") as HTMLSelectElement).value).toBe("30");
    expect(screen.getByRole("radio", { name: /Compact/ })).toHaveProperty("checked", true);
    expect(screen.getByRole("radio", { name: /Image focus/ })).toHaveProperty("checked", false);
    // The first theme's tile colours are the style sheet's defaults.
    expect(["Background", "Text", "Border"].map((label) => field(label).value)).toEqual([
      "#ffffff",
      "#223344",
      "#fbbf24",
    ]);
  });

  it("saves exactly what changed, keeping every other key, then closes", async () => {
    const { onSave, onClose } = open({ kind: "feed", feed, tile });
    const user = userEvent.setup();
    await user.click(screen.getByRole("radio", { name: /Detailed/ }));
    await user.selectOptions(screen.getByLabelText("Refresh every"), "15 minutes");
    // A colour chooser cannot be driven; its value is set as the chooser would.
    fireEvent.change(field("Background"), { target: { value: "#fefce8" } });
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({
      feed: { ...feed, refreshInterval: 15 },
      tile: { ...tile, displayMode: "detailed", style: { textColor: "#223344", shadow: "soft", backgroundColor: "#fefce8" } },
    });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("resets the colours to the theme's", async () => {
    const { onSave } = open({ kind: "feed", feed, tile });
    const user = userEvent.setup();
    fireEvent.change(field("Border"), { target: { value: "#000000" } });
    await user.click(screen.getByRole("button", { name: "Reset colours" }));
    expect(field("Text").value).toBe("#1e293b");
    expect(field("Border").value).toBe("#fbbf24");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({ tile: { ...tile, style: { shadow: "soft" } } });
  });

  it.each([
    ["", "Please enter a feed URL"],
    ["news.test/rss", "Invalid URL format"],
  ])("refuses the address %j with %s, in the field's description, focused", async (url, error) => {
    const { onSave, onClose } = open({ kind: "feed", feed, tile });
    const user = userEvent.setup();
    await user.clear(field("Feed address"));
    if (url) await user.type(field("Feed address"), url);
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(field("Feed address"));
    expect(field("Feed address").getAttribute("aria-invalid")).toBe("true");
    expect(field("Feed address").getAttribute("aria-describedby")).toBe(screen.getByText(error).id);
  });

  it.each([
    ["turns notifications on, off by default", tile, true],
    ["turns them off again", { ...tile, notify: true }, false],
  ])("%s for the tile", async (_, before, after) => {
    const { onSave } = open({ kind: "feed", feed, tile: before });
    const toggle = screen.getByRole("switch", { name: "Notify me about new entries" });
    expect(toggle).toHaveProperty("checked", !after);
    const user = userEvent.setup();
    await user.click(toggle);
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({ tile: { ...before, notify: after } });
  });

  it.each([
    ["turns full articles on, off by default", tile, { ...tile, fullArticle: true }],
    ["turns them off again, leaving no key behind", { ...tile, fullArticle: true }, tile],
  ])("%s for the tile", async (_, before, after) => {
    const { onSave } = open({ kind: "feed", feed, tile: before });
    const toggle = screen.getByRole("switch", { name: "Open entries as full articles" });
    expect(toggle).toHaveProperty("checked", before.fullArticle === true);
    const user = userEvent.setup();
    await user.click(toggle);
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({ tile: after });
  });

  it("offers only the feed's own fields when there is no single tile to set", () => {
    open({ kind: "feed", feed, tile: null });
    expect(screen.getByLabelText("Feed address")).toBeTruthy();
    expect(screen.getByLabelText("Refresh every")).toBeTruthy();
    expect(screen.queryByRole("radio")).toBeNull();
    expect(screen.queryByLabelText("Background")).toBeNull();
    expect(screen.queryByRole("switch")).toBeNull();
    expect(screen.queryByRole("checkbox")).toBeNull();
  });
});

describe("filters", () => {
  it("offers the feed tile's filters and saves them as keyword lists", async () => {
    const { onSave } = open({ kind: "feed", feed, tile: { ...tile, filters: { exclude: ["ads"], include: [] } } });
    const hide = screen.getByRole("textbox", { name: "Hide entries containing" }) as HTMLInputElement;
    const only = screen.getByRole("textbox", { name: "Only show entries containing" }) as HTMLInputElement;
    expect([hide.value, only.value]).toEqual(["ads", ""]);
    const user = userEvent.setup();
    await user.type(hide, ", world cup");
    await user.type(only, "football ,  match report");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({
      tile: { ...tile, filters: { exclude: ["ads", "world cup"], include: ["football", "match report"] } },
    });
  });
});

describe("a combined tile's settings", () => {
  const feeds: Feed[] = [feed, { ...feed, id: "feed-2", title: "Blog" }, { ...feed, id: "feed-3", title: "Weather" }];
  const combined: Tile = { ...newCombinedTile("tile-7", "Morning", ["feed-1", "feed-2"]), pinned: true };
  const members = () => screen.getAllByRole("listitem").map((item) => item.querySelector(".member-feed-title")?.textContent);

  it("edits the name, the feeds, the interval and the filters, and saves them in the tile", async () => {
    const { onSave, onClose } = open({ kind: "combined", tile: combined, feeds });
    expect(document.activeElement).toBe(field("Name"));
    expect(members()).toEqual(["News", "Blog"]);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Remove News from this tile" }));
    // Its button is gone; focus waits at the feeds to add.
    expect(document.activeElement).toBe(field("Add a feed"));
    expect(Array.from((field("Add a feed") as unknown as HTMLSelectElement).options, (o) => o.text)).toEqual(["News", "Weather"]);
    await user.selectOptions(field("Add a feed"), "Weather");
    await user.click(screen.getByRole("button", { name: "Add" }));
    expect(members()).toEqual(["Blog", "Weather"]);
    await user.clear(field("Name"));
    await user.type(field("Name"), "Daily ");
    await user.selectOptions(screen.getByLabelText("Refresh every"), "1 hour");
    await user.type(screen.getByRole("textbox", { name: "Hide entries containing" }), "sponsored");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({
      tile: {
        ...combined,
        name: "Daily",
        feedIds: ["feed-2", "feed-3"],
        refreshInterval: 60,
        filters: { exclude: ["sponsored"], include: [] },
      },
    });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("keeps at least one feed and a name", async () => {
    const { onSave } = open({ kind: "combined", tile: combined, feeds });
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Remove News from this tile" }));
    await user.click(screen.getByRole("button", { name: "Remove Blog from this tile" }));
    await user.clear(field("Name"));
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByText("Please enter a name")).toBeTruthy();
    expect(screen.getByText("Keep at least one feed in this tile")).toBeTruthy();
    expect(document.activeElement).toBe(field("Name"));
    expect(onSave).not.toHaveBeenCalled();
  });

  it("opens its entries as full articles once set, keeping every other key", async () => {
    const { onSave } = open({ kind: "combined", tile: combined, feeds });
    const user = userEvent.setup();
    await user.click(screen.getByRole("switch", { name: "Open entries as full articles" }));
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({ tile: { ...combined, fullArticle: true } });
  });

  it("splits the tile into separate tiles and closes", async () => {
    const { onSave, onSplit, onClose } = open({ kind: "combined", tile: combined, feeds });
    await userEvent.setup().click(screen.getByRole("button", { name: "Split into separate tiles" }));
    expect(onSplit).toHaveBeenCalledExactlyOnceWith("tile-7");
    expect(onClose).toHaveBeenCalledOnce();
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("closing without saving", () => {
  it.each([
    ["Cancel", (dialog: HTMLElement) => fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }))],
    ["Escape", (dialog: HTMLElement) => fireEvent.keyDown(dialog, { key: "Escape" })],
    ["the close button", (dialog: HTMLElement) => fireEvent.click(within(dialog).getByRole("button", { name: "Close" }))],
  ])("%s writes nothing", (_, close) => {
    const { onSave, onClose, dialog } = open({ kind: "feed", feed, tile });
    fireEvent.change(field("Title"), { target: { value: "Changed" } });
    close(dialog);
    expect(onClose).toHaveBeenCalledOnce();
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("a market tile's settings", () => {
  it("saves a new name and symbols, parsed as the watch manager parses them", async () => {
    const { onSave } = open({ kind: "watch", watch });
    expect(field("Symbols (comma-separated)").value).toBe("AAPL, MSFT");
    expect(screen.queryByRole("radio")).toBeNull();
    const user = userEvent.setup();
    await user.clear(field("Symbols (comma-separated)"));
    await user.type(field("Symbols (comma-separated)"), " nvda, ^dji ,,");
    await user.clear(field("Name"));
    await user.type(field("Name"), " Chips {Enter}");
    expect(onSave).toHaveBeenCalledExactlyOnceWith({ watch: { ...watch, name: "Chips", symbols: ["NVDA", "^DJI"] } });
  });

  it("says what is missing instead of saving a blank name or no symbols", async () => {
    const { onSave } = open({ kind: "watch", watch });
    fireEvent.change(field("Name"), { target: { value: "   " } });
    fireEvent.change(field("Symbols (comma-separated)"), { target: { value: ", ," } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByText("Please enter a watch name")).toBeTruthy();
    expect(screen.getByText("Please enter at least one symbol")).toBeTruthy();
    expect(document.activeElement).toBe(field("Name"));
    expect(onSave).not.toHaveBeenCalled();
  });
});
