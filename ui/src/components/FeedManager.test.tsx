import { cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Feed } from "../model/appData";
import FeedManager from "./FeedManager";
import { render } from "../testing/render";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const NOW = 1_717_171_717_171;
const feeds: Feed[] = [
  { id: "feed-1", title: "One", url: "https://one.test/rss", refreshInterval: 30 },
  { id: "feed-2", title: "Two", url: "https://two.test/rss", refreshInterval: 30 },
  { id: "feed-3", title: "Three", url: "https://three.test/rss", refreshInterval: 30 },
];

function open(list: Feed[] = []) {
  const handlers = {
    onAddFeed: vi.fn(),
    onImport: vi.fn(),
    onRemoveFeed: vi.fn(),
    onCombineFeeds: vi.fn(),
    onEditFeed: vi.fn(),
    onAddSavedTile: vi.fn(),
    onClose: vi.fn(),
  };
  const view = render(<FeedManager feeds={list} tiles={[]} hasSavedTile={false} {...handlers} />);
  return { ...handlers, view };
}

const urlField = () => screen.getByLabelText("RSS Feed URL *") as HTMLInputElement;
const titleField = () => screen.getByLabelText("Title (optional)") as HTMLInputElement;

async function submit(url: string, title = "") {
  const user = userEvent.setup();
  if (title) await user.type(titleField(), title);
  if (url) await user.type(urlField(), url);
  await user.click(screen.getByRole("button", { name: "Add Feed" }));
  // The address is tried before anything is added.
  await waitFor(() => expect(screen.queryByText("Checking address...")).toBeNull());
}

// discover_feeds' answer for an address that is itself a feed.
const itself = (url: string, title = "") => [{ title, url, type: "application/rss+xml", items: [] }];

beforeEach(() => {
  vi.spyOn(Date, "now").mockReturnValue(NOW);
  // By default every address answers as a feed.
  invoke.mockReset();
  invoke.mockImplementation((command: string, args: { url: string }) =>
    Promise.resolve(command === "discover_feeds" ? itself(args.url) : []),
  );
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("adding a feed", () => {
  it.each([
    ["surrounding spaces", "  https://blog.test/feed.xml  ", "", "  https://blog.test/feed.xml  ", "https://blog.test/feed.xml"],
    ["a title of spaces", "https://blog.test/rss", "   ", "https://blog.test/rss", "https://blog.test/rss"],
    ["a typed title", "https://blog.test/rss", "  My Blog ", "My Blog", "https://blog.test/rss"],
    ["a plain http address", "http://files.test/feed", "", "http://files.test/feed", "http://files.test/feed"],
  ])("accepts %s", async (_, url, title, storedTitle, storedUrl) => {
    const { onAddFeed } = open();
    await submit(url, title);
    expect(onAddFeed).toHaveBeenCalledOnce();
    expect(onAddFeed).toHaveBeenCalledWith({
      id: `feed-${NOW}`,
      title: storedTitle,
      url: storedUrl,
      refreshInterval: 30,
    });
    expect(Object.keys(onAddFeed.mock.calls[0][0])).toEqual(["id", "title", "url", "refreshInterval"]);
    expect([urlField().value, titleField().value]).toEqual(["", ""]);
  });

  it.each([
    ["   ", "Please enter a feed URL"],
    ["just some words", "Invalid URL format"],
    ["/relative/feed.xml", "Invalid URL format"],
    ["ftp://files.test/feed", "Only http and https feed addresses are supported"],
    ["javascript:alert(1)", "Only http and https feed addresses are supported"],
    ["file:///etc/passwd", "Only http and https feed addresses are supported"],
    ["feed://pod.test/rss", "Only http and https feed addresses are supported"],
  ])("refuses %j with %s and keeps the typed text", async (url, message) => {
    const { onAddFeed } = open();
    await submit(url, "Mine");
    expect(onAddFeed).not.toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalled();
    expect(screen.getByText(message).className).toBe("error-message");
    expect([urlField().value, titleField().value]).toEqual([url, "Mine"]);
  });

  it("keeps the error while typing and clears it on success", async () => {
    const user = userEvent.setup();
    open();
    await submit("nonsense");
    await user.clear(urlField());
    await user.type(urlField(), "https://ok.test/rss");
    expect(screen.getByText("Invalid URL format")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Add Feed" }));
    expect(screen.queryByText("Invalid URL format")).toBeNull();
  });

  it("leaves an empty URL to the required-field check", () => {
    open();
    expect(urlField().required).toBe(true);
  });

  it("fills the form from a preset and adds it on submit", async () => {
    const user = userEvent.setup();
    const { onAddFeed } = open();
    await user.type(titleField(), "replaced");
    await user.click(screen.getByRole("button", { name: "The Verge" }));
    expect(onAddFeed).not.toHaveBeenCalled();
    await user.click(screen.getByRole("button", { name: "Add Feed" }));
    expect(onAddFeed).toHaveBeenCalledWith(
      expect.objectContaining({ title: "The Verge", url: "https://www.theverge.com/rss/index.xml" }),
    );
  });

  it("offers the three presets with https addresses", async () => {
    const user = userEvent.setup();
    open();
    const presets = ["Hacker News", "TechCrunch", "The Verge"];
    const paths = ["/rss", "/feed/", "/rss/index.xml"];
    for (const [index, name] of presets.entries()) {
      await user.click(screen.getByRole("button", { name }));
      const address = new URL(urlField().value);
      expect([address.protocol, address.pathname, titleField().value]).toEqual(["https:", paths[index], name]);
    }
  });
});

describe("the feed list", () => {
  it("counts the feeds, opens one's settings and removes one at once", () => {
    const { onRemoveFeed, onEditFeed } = open(feeds.slice(0, 2));
    expect(screen.getByRole("heading", { name: "Your Feeds (2)" })).toBeTruthy();
    expect(screen.getByText("https://two.test/rss").className).toBe("feed-url");
    fireEvent.click(screen.getByRole("button", { name: `Edit ${feeds[0].title}` }));
    expect(onEditFeed).toHaveBeenCalledExactlyOnceWith("feed-1");
    fireEvent.click(screen.getByRole("button", { name: `Remove ${feeds[1].title}` }));
    expect(onRemoveFeed).toHaveBeenCalledWith("feed-2");
  });

  it("shows feed names without bidi controls, isolated from what is around them", () => {
    open([{ ...feeds[0], title: "Invoice \u202Egpj.exe", url: "https://one.test/\u2066rss" }]);
    const name = screen.getByText("Invoice gpj.exe");
    expect(name.tagName).toBe("BDI");
    expect(screen.getByText("https://one.test/rss").className).toBe("feed-url");
    expect(screen.getByRole("button", { name: "Remove Invoice gpj.exe" })).toBeTruthy();
  });

  it("says so when there are no feeds", () => {
    open();
    expect(screen.getByRole("heading", { name: "Your Feeds (0)" })).toBeTruthy();
    expect(screen.getByText("No feeds added yet")).toBeTruthy();
  });
});

describe("combining feeds", () => {
  const combineButton = () => screen.getByRole("button", { name: "Combine into one tile…" });

  it("combines the checked feeds, in list order, under the name asked for", async () => {
    const user = userEvent.setup();
    const { onCombineFeeds } = open(feeds);
    // Fewer than two: the button says why and does nothing.
    await user.click(screen.getByRole("checkbox", { name: "Three" }));
    expect(combineButton().getAttribute("aria-disabled")).toBe("true");
    await user.click(combineButton());
    expect(screen.queryByRole("dialog", { name: "Combine into one tile" })).toBeNull();

    await user.click(screen.getByRole("checkbox", { name: "One" }));
    await user.click(combineButton());
    const naming = screen.getByRole("dialog", { name: "Combine into one tile" });
    const name = screen.getByLabelText("Tile name");
    expect(document.activeElement).toBe(name);
    expect(naming.textContent).toContain("2 feeds will show as one list");

    await user.type(name, "   ");
    await user.click(screen.getByRole("button", { name: "Combine" }));
    expect(screen.getByText("Please enter a name")).toBeTruthy();
    await user.clear(name);
    await user.type(name, "  Morning read {Enter}");

    expect(onCombineFeeds).toHaveBeenCalledExactlyOnceWith(["feed-1", "feed-3"], "Morning read");
    expect(screen.queryByRole("dialog", { name: "Combine into one tile" })).toBeNull();
    expect(screen.getByText("Combined 2 feeds into “Morning read”").getAttribute("role")).toBe("status");
    expect(screen.getAllByRole("checkbox").map((box) => (box as HTMLInputElement).checked)).toEqual([false, false, false]);
    // Focus is back where the name was asked from, inside the feed dialog.
    expect(document.activeElement).toBe(combineButton());
  });

  it("closes the name dialog alone with Escape, and keeps Tab inside it", async () => {
    const user = userEvent.setup();
    const { onCombineFeeds, onClose } = open(feeds);
    await user.click(screen.getByRole("checkbox", { name: "One" }));
    await user.click(screen.getByRole("checkbox", { name: "Two" }));
    await user.click(combineButton());
    const naming = screen.getByRole("dialog", { name: "Combine into one tile" });
    for (let i = 0; i < 4; i++) {
      await user.tab();
      expect(naming.contains(document.activeElement)).toBe(true);
    }
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog", { name: "Combine into one tile" })).toBeNull();
    expect(screen.getByRole("dialog", { name: "Manage Feeds" })).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    expect(onCombineFeeds).not.toHaveBeenCalled();
  });
});

it("closes from the button and the overlay, not from inside the box", () => {
  const { onClose } = open();
  fireEvent.click(screen.getByRole("heading", { name: "Manage Feeds" }));
  expect(onClose).not.toHaveBeenCalled();
  fireEvent.click(screen.getByRole("button", { name: "Close" }));
  const overlay = document.querySelector(".feed-manager-overlay")!;
  fireEvent.mouseDown(overlay);
  fireEvent.click(overlay);
  expect(onClose).toHaveBeenCalledTimes(2);
});

describe("discovery from a site address", () => {
  const page = "https://blog.test/";
  const rss = { title: "Posts", url: "https://blog.test/posts.xml", type: "application/rss+xml" };
  const atom = { title: "Comments", url: "https://blog.test/c.atom", type: "application/atom+xml" };

  // discover_feeds answers (or fails with) `answer`; no other command has an
  // answer, so a second request would show.
  function site(answer: unknown) {
    invoke.mockImplementation((command: string) =>
      command !== "discover_feeds"
        ? Promise.reject(`${command} was not expected`)
        : answer instanceof Error
          ? Promise.reject(answer.message)
          : Promise.resolve(answer),
    );
  }

  // Every check of an address is this one request.
  const onlyTheCheck = (url: string) => expect(invoke.mock.calls).toEqual([["discover_feeds", { url, feedId: `feed-${NOW}` }]]);

  it.each([
    ["one feed, no typed title: the link's title", [rss], "", "Posts"],
    ["one feed, a typed title wins", [rss], "Mine", "Mine"],
    ["one untitled feed: its address", [{ ...rss, title: "" }], "", rss.url],
    ["the one web feed among links of other schemes", [{ ...atom, url: "javascript:alert(1)" }, rss, { ...atom, url: "file:///etc/passwd" }], "", "Posts"],
  ])("%s", async (_, found, typed, title) => {
    site(found);
    const { onAddFeed } = open();
    await submit(page, typed);
    onlyTheCheck(page);
    expect(onAddFeed).toHaveBeenCalledWith({ id: `feed-${NOW}`, title, url: rss.url, refreshInterval: 30 });
  });

  it("offers several feeds to pick from and adds the one picked", async () => {
    site([rss, atom]);
    const { onAddFeed } = open();
    await submit(page);
    expect(onAddFeed).not.toHaveBeenCalled();
    await userEvent.setup().click(screen.getByRole("button", { name: /Comments/ }));
    expect(onAddFeed).toHaveBeenCalledWith({
      id: `feed-${NOW}`,
      title: "Comments",
      url: atom.url,
      refreshInterval: 30,
    });
    expect(screen.queryByRole("button", { name: /Posts/ })).toBeNull();
    onlyTheCheck(page);
  });

  // A page that answered is never a failure: it offers no feed.
  it.each([
    ["no feeds", [], ""],
    ["no feeds, with a typed title", [], "Mine"],
    ["only links of other schemes", [{ ...rss, url: "javascript:alert(1)" }], ""],
  ])("says so for a page with %s and adds nothing", async (_, answer, typed) => {
    site(answer);
    const { onAddFeed } = open();
    await submit(page, typed);
    expect(await screen.findByText("No feed found at this address")).toBeTruthy();
    expect(onAddFeed).not.toHaveBeenCalled();
    expect(urlField().value).toBe(page);
    onlyTheCheck(page);
  });

  it.each([
    ["its own title, read as a reader shows it", itself("https://blog.test/rss", " Harbour &amp; News "), "Harbour & News", "https://blog.test/rss"],
    ["the address when it has none", itself("https://blog.test/rss"), " https://blog.test/rss", "https://blog.test/rss"],
    ["the one feed it advertises when it is a page", [{ title: "Other", url: "https://other.test/" }], "Other", "https://other.test/"],
    ["the address when the address does not answer", new Error("Failed to fetch page: reset"), " https://blog.test/rss", "https://blog.test/rss"],
  ])("names a feed added without a title by %s", async (_, answer, title, url) => {
    site(answer);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onAddFeed } = open();
    await submit(" https://blog.test/rss");
    onlyTheCheck("https://blog.test/rss");
    expect(onAddFeed).toHaveBeenCalledWith({ id: `feed-${NOW}`, title, url, refreshInterval: 30 });
  });

  it("keeps a typed title over the feed's own", async () => {
    site(itself("https://blog.test/rss", "Harbour News"));
    const { onAddFeed } = open();
    await submit("https://blog.test/rss", "Mine");
    onlyTheCheck("https://blog.test/rss");
    expect(onAddFeed).toHaveBeenCalledExactlyOnceWith({
      id: `feed-${NOW}`,
      title: "Mine",
      url: "https://blog.test/rss",
      refreshInterval: 30,
    });
  });

  // Whether or not the page could be read, nothing else is asked: the tile
  // shows the failure.
  it.each([
    ["a typed title", "Down", "Failed to fetch page: connection refused"],
    ["no title", "", "Failed to fetch page: connection refused"],
    ["no title, cut off while answering", "", "Failed to read page content: connection reset"],
  ])("adds an address that does not answer with %s as typed, after that one request", async (_, typed, failure) => {
    site(new Error(failure));
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onAddFeed } = open();
    await submit("https://down.test/feed", typed);
    expect(onAddFeed).toHaveBeenCalledExactlyOnceWith({
      id: `feed-${NOW}`,
      title: typed || "https://down.test/feed",
      url: "https://down.test/feed",
      refreshInterval: 30,
    });
    onlyTheCheck("https://down.test/feed");
  });
});
