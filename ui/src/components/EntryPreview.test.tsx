import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import EntryPreview from "./EntryPreview";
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

function show(changes: Partial<FeedItem> = {}) {
  const handlers = { onOpen: vi.fn(), onClose: vi.fn() };
  const view = render(<EntryPreview item={{ ...item, ...changes }} feed={feed} {...handlers} />);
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
