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
];

function open(list: Feed[] = []) {
  const handlers = {
    onAddFeed: vi.fn(),
    onImportFeeds: vi.fn(),
    onRemoveFeed: vi.fn(),
    onEditFeed: vi.fn(),
    onClose: vi.fn(),
  };
  render(<FeedManager feeds={list} {...handlers} />);
  return handlers;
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

beforeEach(() => {
  vi.spyOn(Date, "now").mockReturnValue(NOW);
  // By default every address answers as a feed.
  invoke.mockReset();
  invoke.mockResolvedValue([]);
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
    ["another scheme", "ftp://files.test/feed", "", "ftp://files.test/feed", "ftp://files.test/feed"],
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
  ])("refuses %j with %s and keeps the typed text", async (url, message) => {
    const { onAddFeed } = open();
    await submit(url, "Mine");
    expect(onAddFeed).not.toHaveBeenCalled();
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
    const { onRemoveFeed, onEditFeed } = open(feeds);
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

  function site(answer: unknown) {
    invoke.mockImplementation((command: string) =>
      command === "fetch_rss_feed"
        ? Promise.reject("Unable to parse feed as RSS or Atom")
        : answer instanceof Error
          ? Promise.reject(answer.message)
          : Promise.resolve(answer),
    );
  }

  it.each([
    ["one feed, no typed title: the link's title", [rss], "", "Posts"],
    ["one feed, a typed title wins", [rss], "Mine", "Mine"],
    ["one untitled feed: its address", [{ ...rss, title: "" }], "", rss.url],
  ])("%s", async (_, found, typed, title) => {
    site(found);
    const { onAddFeed } = open();
    await submit(page, typed);
    expect(invoke).toHaveBeenCalledWith("discover_feeds", { url: page });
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
  });

  it.each([
    ["no feeds", []],
    ["a failed discovery", new Error("Failed to fetch page: reset")],
  ])("says so for %s and adds nothing", async (_, answer) => {
    site(answer);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onAddFeed } = open();
    await submit(page);
    expect(await screen.findByText("No feed found at this address")).toBeTruthy();
    expect(onAddFeed).not.toHaveBeenCalled();
    expect(urlField().value).toBe(page);
  });

  it.each([
    ["its own title, read as a reader shows it", [{ title: " Harbour &amp; News ", url: "https://blog.test/rss" }], "Harbour & News"],
    ["the address when it has none", [{ title: "", url: "https://blog.test/rss" }], " https://blog.test/rss"],
    ["the address when the answer is about another one", [{ title: "Other", url: "https://other.test/" }], " https://blog.test/rss"],
    ["the address when asking fails", new Error("Failed to fetch page: reset"), " https://blog.test/rss"],
  ])("names a feed added without a title by %s", async (_, answer, title) => {
    invoke.mockImplementation((command: string) =>
      command === "discover_feeds"
        ? answer instanceof Error
          ? Promise.reject(answer.message)
          : Promise.resolve(answer)
        : Promise.resolve([]),
    );
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onAddFeed } = open();
    await submit(" https://blog.test/rss");
    expect(invoke).toHaveBeenCalledWith("discover_feeds", { url: "https://blog.test/rss" });
    expect(onAddFeed).toHaveBeenCalledWith({ id: `feed-${NOW}`, title, url: "https://blog.test/rss", refreshInterval: 30 });
  });

  it("asks for no title when one is typed", async () => {
    const { onAddFeed } = open();
    await submit("https://blog.test/rss", "Mine");
    expect(onAddFeed).toHaveBeenCalledOnce();
    expect(invoke).not.toHaveBeenCalledWith("discover_feeds", expect.anything());
  });

  it("adds an unreachable address as typed, without discovery", async () => {
    invoke.mockRejectedValue("Failed to fetch feed: connection refused");
    const { onAddFeed } = open();
    await submit("https://down.test/feed");
    expect(onAddFeed).toHaveBeenCalledOnce();
    expect(invoke).not.toHaveBeenCalledWith("discover_feeds", expect.anything());
  });
});
