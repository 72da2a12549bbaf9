import { cleanup, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Feed } from "../model/appData";
import { newFeedTile } from "../tiles/feed/record";
import { newCombinedTile } from "../tiles/combined/record";
import { readOpml } from "../model/opml";
import OpmlTransfer from "./OpmlTransfer";
import { render } from "../testing/render";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const NOW = 1_717_171_717_171;
const feeds: Feed[] = [
  { id: "feed-1", title: "One", url: "https://one.test/rss", refreshInterval: 30 },
  { id: "feed-2", title: "Two & more", url: "https://two.test/rss", refreshInterval: 30 },
];

/** The host's answer for a file holding `text` as UTF-8. */
function fileAnswer(text: string): string {
  return btoa(String.fromCharCode(...new TextEncoder().encode(text)));
}

const opml = (outlines: string) =>
  `<?xml version="1.0"?><opml version="2.0"><body>${outlines}</body></opml>`;

const tiles = [newCombinedTile("tile-1", "Both", ["feed-2", "feed-1"]), newFeedTile("feed-2", 2)];

function show() {
  const onImport = vi.fn();
  render(<OpmlTransfer feeds={feeds} tiles={tiles} onImport={onImport} />);
  return onImport;
}

async function press(name: string) {
  await userEvent.setup().click(screen.getByRole("button", { name }));
}

const resultLine = () => screen.getByRole("status");


beforeEach(() => vi.spyOn(Date, "now").mockReturnValue(NOW));
afterEach(() => {
  cleanup();
  invoke.mockReset();
  vi.restoreAllMocks();
});

describe("importing", () => {
  it("adds the new feeds and tiles in one step and says what happened", async () => {
    invoke.mockResolvedValue(
      fileAnswer(
        opml(`<outline text="Folder">
          <outline text="Known" xmlUrl=" https://one.test/rss"/>
          <outline text="Café" xmlUrl="https://new.test/rss"/>
          <outline text="Podcast" xmlUrl="feed://pod.test/rss"/>
        </outline>`),
      ),
    );
    const onImport = show();
    await press("Import OPML…");

    // The host titles the dialog and picks its filter.
    expect(invoke).toHaveBeenCalledWith("import_file");
    expect(onImport).toHaveBeenCalledOnce();
    const plan = onImport.mock.calls[0][0];
    expect(plan.feeds).toEqual([
      { id: `feed-${NOW}`, title: "Café", url: "https://new.test/rss", refreshInterval: 30 },
    ]);
    expect(plan.tiles).toEqual([newCombinedTile(`tile-${NOW}`, "Folder", ["feed-1", `feed-${NOW}`])]);
    expect(resultLine().textContent).toBe(
      "Imported 1 feed into 1 tile; skipped 1 not a web address",
    );
  });

  it.each([
    ["a file that is not XML", fileAnswer("Title,URL\nA,https://a.test/rss"), "This file is not an OPML subscription list"],
    ["XML without an opml root", fileAnswer("<rss><channel/></rss>"), "This file is not an OPML subscription list"],
    ["a list without feeds", fileAnswer(opml(`<outline text="Empty folder"/>`)), "No feeds found in this file"],
    ["a list of feeds already there", fileAnswer(opml(`<outline xmlUrl="https://two.test/rss"/>`)), "Imported 0 feeds into 0 tiles; skipped 1 already present"],
  ])("changes nothing for %s", async (_, answer, text) => {
    invoke.mockResolvedValue(answer);
    const onImport = show();
    await press("Import OPML…");
    expect(onImport).not.toHaveBeenCalled();
    expect(resultLine().textContent).toBe(text);
  });

  it("shows the host's error, and shows nothing new when the dialog is cancelled", async () => {
    invoke.mockRejectedValueOnce("Failed to read file: Permission denied");
    const onImport = show();
    await press("Import OPML…");
    expect(resultLine().textContent).toBe("Failed to read file: Permission denied");

    invoke.mockResolvedValueOnce(null);
    await press("Import OPML…");
    expect(resultLine().textContent).toBe("Failed to read file: Permission denied");
    expect(onImport).not.toHaveBeenCalled();
  });
});

describe("exporting", () => {
  it("hands the host an OPML list of the tiles' feeds and names the file written", async () => {
    invoke.mockResolvedValue("/home/sam/tavrin-feeds.opml");
    show();
    await press("Export OPML…");

    expect(invoke).toHaveBeenCalledOnce();
    const [command, args] = invoke.mock.calls[0];
    expect(command).toBe("export_file");
    expect(Object.keys(args).sort()).toEqual(["suggestedName", "text"]);
    expect(args.suggestedName).toBe("tavrin-feeds.opml");
    const both = { title: "Both", text: "Both" };
    expect(readOpml(args.text)).toEqual([
      { xmlUrl: "https://two.test/rss", title: "Two & more", text: "Two & more", folder: both },
      { xmlUrl: "https://one.test/rss", title: "One", text: "One", folder: both },
      { xmlUrl: "https://two.test/rss", title: "Two & more", text: "Two & more", folder: null },
    ]);
    expect(resultLine().textContent).toBe("Exported 2 feeds to /home/sam/tavrin-feeds.opml");
  });

  it("says nothing when the save dialog is cancelled", async () => {
    invoke.mockResolvedValue(null);
    show();
    await press("Export OPML…");
    expect(resultLine().textContent).toBe("");
  });
});
