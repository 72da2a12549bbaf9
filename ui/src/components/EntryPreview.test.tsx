import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import { keptArticle } from "../model/keptArticle";
import { entryKey } from "../model/readState";
import EntryPreview from "./EntryPreview";
import { articlePage, notArticlePages } from "../testing/articlePages";
import { pageEntryStore } from "../testing/memoryEntryStore";
import { render } from "../testing/render";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const feed: Feed = { id: "feed-1", title: "\u202EExample News", url: "https://news.test/feeds/rss", refreshInterval: 30 };

const item: FeedItem = {
  id: "item-1",
  feedId: feed.id,
  title: "AT&amp;T \u202Egpj.exe <b>story</b>",
  link: "https://news.test/1",
  description: "<p>Short</p>",
  content:
    '<p>Full <a href="../posts/2">story</a> and <a href="javascript:alert(1)">trap</a></p>' +
    '<img src="/img/a.jpg" onerror="alert(1)"><script>alert(2)</script>',
  author: null,
  pubDate: "2024-03-05T12:00:00Z",
  pubDateRaw: null,
  thumbnail: null,
  read: false,
};

function show(changes: Partial<FeedItem> = {}, fullArticle = false) {
  const handlers = { onOpen: vi.fn(), onClose: vi.fn() };
  const view = render(<EntryPreview item={{ ...item, ...changes }} feed={feed} {...handlers} fullArticle={fullArticle} />);
  return { ...handlers, ...view };
}

const body = () => document.querySelector(".entry-preview-body") as HTMLElement;

beforeEach(() => {
  invoke.mockReset();
  invoke.mockResolvedValue(null);
});
afterEach(cleanup);

describe("EntryPreview", () => {
  it("shows the title, the source line and the sanitised content", () => {
    show();
    const dialog = screen.getByRole("dialog", { name: "AT&T gpj.exe story" });
    expect(dialog.querySelector("h2 > bdi")!.textContent).toBe("AT&T gpj.exe story");
    const source = document.querySelector(".entry-preview-source")!;
    expect(source.querySelector("bdi")!.textContent).toBe("Example News");
    expect(source.textContent).toBe(`Example News · ${new Date(item.pubDate).toLocaleDateString()}`);
    expect(body().querySelector("img")!.getAttribute("src")).toBe("https://news.test/img/a.jpg");
    expect(body().innerHTML).not.toMatch(/script|onerror|alert/);
  });

  it.each([
    ["the description without content", { content: null }, "Short"],
    ["a note without either", { content: null, description: null }, "This entry has no text to preview."],
  ])("falls back to %s", (_, changes, text) => {
    show(changes);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("hands links in the content to the browser and never follows them itself", () => {
    show();
    const followed = fireEvent.click(screen.getByText("story", { selector: "a" }));
    expect(followed).toBe(false);
    expect(invoke).toHaveBeenCalledWith("open_url", { url: "https://news.test/posts/2" });

    invoke.mockClear();
    expect(fireEvent.click(screen.getByText("trap"))).toBe(false);
    expect(fireEvent(screen.getByText("story", { selector: "a" }), new MouseEvent("auxclick", { bubbles: true, cancelable: true, button: 1 }))).toBe(false);
    expect(invoke).not.toHaveBeenCalled();
  });

  it("opens the entry from its button and closes on Escape", () => {
    const { onOpen, onClose } = show();
    fireEvent.click(screen.getByRole("button", { name: "Open in browser" }));
    expect(onOpen).toHaveBeenCalledOnce();
    expect(onClose).toHaveBeenCalledOnce();
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("keeps the page behind inert while open", () => {
    const { container, unmount } = show();
    const page = container.parentElement === document.body ? container : container.parentElement!;
    expect(page.hasAttribute("inert")).toBe(true);
    expect(document.querySelector(".entry-preview-layer")!.hasAttribute("inert")).toBe(false);
    unmount();
    expect(page.hasAttribute("inert")).toBe(false);
  });
});

describe("the full article", () => {
  const entry = { feedId: feed.id, key: entryKey(item) };
  const FINAL_URL = "https://news.test/2024/rivers/index.html";
  const articleCalls = () => invoke.mock.calls.filter(([command]) => command === "fetch_article");
  const status = () => screen.getAllByRole("status").find((element) => element.classList.contains("entry-preview-status"))!;
  const articleHeading = () => screen.findByRole("heading", { name: "Rivers of the North" });

  function answerFetches(answer: (url: string) => Promise<unknown>) {
    invoke.mockImplementation((command: string, args: { url: string }) =>
      command === "fetch_article" ? answer(args.url) : Promise.resolve(null),
    );
  }

  it.each([
    ["its button", () => fireEvent.click(screen.getByRole("button", { name: "Full article" }))],
    ["F", () => fireEvent.keyDown(screen.getByRole("dialog"), { key: "f" })],
  ])("is fetched, reduced, shown and kept when asked for by %s", async (_, ask) => {
    answerFetches(async () => ({ html: articlePage(), finalUrl: FINAL_URL }));
    show();
    expect(screen.getByRole("button", { name: "Full article" }).getAttribute("aria-keyshortcuts")).toBe("F");
    expect(articleCalls()).toEqual([]);
    ask();
    expect(status().textContent).toBe("Loading the full article…");
    await articleHeading();
    expect(status().textContent).toBe("");
    expect(articleCalls()).toEqual([["fetch_article", { url: item.link }]]);
    expect(screen.getByText(/min read/).textContent).toBe("Ada Byron · Field Notes · 1 min read");
    expect(screen.queryByText("story", { selector: "a" })).toBeNull();

    const stored = pageEntryStore.calls.filter(([method]) => method === "storeArticle");
    const kept = { html: expect.stringContaining("Paragraph 5"), text: expect.stringContaining("Paragraph 5") };
    expect(stored).toEqual([["storeArticle", entry, kept]]);
    expect(await pageEntryStore.loadArticle(entry)).toMatchObject({
      html: expect.stringContaining("<h1>Rivers of the North</h1>"),
    });

    // Its links go to the browser, resolved against the page's address.
    expect(fireEvent.click(screen.getByRole("link", { name: "the map" }))).toBe(false);
    expect(invoke).toHaveBeenCalledWith("open_url", { url: "https://news.test/2024/maps/river.html" });

    // Back and forth again, without fetching again.
    fireEvent.click(screen.getByRole("button", { name: "Back to summary" }));
    expect(screen.getByText("story", { selector: "a" })).toBeTruthy();
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "F" });
    await articleHeading();
    expect(articleCalls()).toHaveLength(1);
  });

  it("shows a kept article at once, without fetching", async () => {
    answerFetches(() => new Promise(() => {}));
    const article = {
      title: "Kept title",
      byline: "",
      siteName: "Site",
      readingMinutes: 3,
      html: "<p>Kept body</p>",
      text: "word ".repeat(600),
    };
    await pageEntryStore.storeArticle(entry, keptArticle(article));
    show({}, true);
    expect(await screen.findByText("Kept body")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Kept title" })).toBeTruthy();
    expect(screen.getByText(/min read/).textContent).toBe("Site · 3 min read");
    expect(articleCalls()).toEqual([]);
  });

  it.each([
    [
      "a failed fetch with the host's line",
      () => Promise.reject("Failed to fetch article: HTTP status 404 for url (https://news.test/1)"),
      "Failed to fetch article: HTTP status 404 for url (https://news.test/1)",
    ],
    [
      "a page that is no article",
      async () => ({ html: notArticlePages[0][1], finalUrl: FINAL_URL }),
      "This page could not be reduced to an article",
    ],
  ])("says why there is none after %s, with a way to the browser, and tries again when asked", async (_, answer, line) => {
    answerFetches(answer);
    const { onOpen, onClose } = show();
    fireEvent.click(screen.getByRole("button", { name: "Full article" }));
    expect(await screen.findByText(line)).toBe(status());
    expect(pageEntryStore.commands()).not.toContain("storeArticle");

    fireEvent.click(screen.getByRole("button", { name: "Back to summary" }));
    expect(status().textContent).toBe("");
    fireEvent.click(screen.getByRole("button", { name: "Full article" }));
    await screen.findByText(line);
    expect(articleCalls()).toHaveLength(2);

    const buttons = within(screen.getByRole("dialog")).getAllByRole("button", { name: "Open in browser" });
    expect(buttons).toHaveLength(1);
    fireEvent.click(buttons[0]);
    expect([onOpen, onClose].map((handler) => handler.mock.calls.length)).toEqual([1, 1]);
  });

  it("is loaded at once where the tile opens entries as full articles", async () => {
    answerFetches(async () => ({ html: articlePage(), finalUrl: FINAL_URL }));
    show({}, true);
    expect(status().textContent).toBe("Loading the full article…");
    await articleHeading();
    // StrictMode's second effect run asks nothing more.
    expect(articleCalls()).toHaveLength(1);
    expect(pageEntryStore.commands().filter((method) => method === "loadArticle")).toHaveLength(1);
  });

  it("is not offered for an entry without a link", async () => {
    answerFetches(async () => ({ html: articlePage(), finalUrl: FINAL_URL }));
    show({ link: "" }, true);
    expect(screen.getByRole("button", { name: "Full article" })).toHaveProperty("disabled", true);
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "f" });
    await act(async () => {});
    expect(screen.getByText("story", { selector: "a" })).toBeTruthy();
    expect(articleCalls()).toEqual([]);
  });
});
