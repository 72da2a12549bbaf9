import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import axe from "axe-core";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPageStores } from "../../hooks/PageProviders";
import { pending } from "../../testing/pending";
import { render } from "../../testing/render";
import EntrySearch from "./EntrySearch";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../host", () => ({ invoke }));

const FEEDS = [{ id: "feed-1", title: "Harbour News", url: "https://harbour.test/rss" }];

const stored = (key: string, fields: Record<string, unknown> = {}) => ({
  id: key,
  feedId: "feed-1",
  title: key,
  link: `https://harbour.test/${key}`,
  description: null,
  content: "<p>Boats stay in.</p>",
  author: null,
  pubDate: "2024-01-15T10:30:00Z",
  pubDateRaw: null,
  thumbnail: null,
  read: false,
  key,
  saved: false,
  savedAt: null,
  feedTitle: "Harbour News (stored)",
  current: true,
  ...fields,
});

// The host's ranges count UTF-16 code units: "🌊" takes two, so "Storm"
// starts at 3; each Japanese character here takes one.
const HITS = [
  {
    entry: stored("storm", { title: "🌊 Storm warning" }),
    titleRanges: [[3, 8]],
    snippet: "The storm reaches the harbour tonight",
    snippetRanges: [[4, 9]],
  },
  {
    entry: stored("old", { feedId: "feed-gone", title: "Old storm", feedTitle: "Coast Radio", saved: true, read: true }),
    titleRanges: [[4, 9]],
    snippet: "",
    snippetRanges: [],
  },
  { entry: stored("tokyo", { title: "東京の嵐、今夜" }), titleRanges: [[3, 4]], snippet: "嵐が来る", snippetRanges: [[0, 1]] },
];

type Answer = (query: string) => Promise<unknown>;

function fakeHost(search: Answer = () => Promise.resolve({ hits: HITS })) {
  invoke.mockImplementation((command: string, args: Record<string, unknown>) =>
    command === "search_entries" ? search(args.query as string) : Promise.resolve(command === "open_url" ? null : {}),
  );
}

const searches = () => invoke.mock.calls.filter(([command]) => command === "search_entries").map(([, args]) => args);
const stateChanges = () => invoke.mock.calls.filter(([command]) => command === "set_entry_state").map(([, args]) => args);
const field = () => screen.getByRole("searchbox", { name: "Search entries" });
const hit = (name: RegExp) => screen.getByRole("link", { name });
const marks = (element: HTMLElement) => Array.from(element.querySelectorAll("mark"), (mark) => mark.textContent);

// Over the host's own port, so the calls reach the fake bridge.
function renderSearch() {
  return render(
    <>
      <button type="button">Elsewhere</button>
      <input aria-label="Other field" />
      <EntrySearch feeds={FEEDS} />
    </>,
    { stores: createPageStores() },
  );
}

async function searchFor(text: string) {
  const user = userEvent.setup();
  renderSearch();
  await user.type(field(), text);
  await screen.findByText("3 results");
  return user;
}

beforeEach(() => {
  localStorage.clear();
  invoke.mockReset();
  fakeHost();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("searching", () => {
  it("shows the hits by feed with the host's ranges marked", async () => {
    await searchFor("storm");
    expect(searches()).toEqual([{ query: "storm", limit: 50 }]);

    // The page's name for a feed it has, the stored one for a removed feed;
    // groups in the order of their best hit.
    const headings = screen.getAllByRole("heading").map((heading) => heading.textContent);
    expect(headings).toEqual(["Harbour News", "Coast Radio"]);
    const harbour = screen.getByRole("list", { name: "Harbour News" });
    expect(within(harbour).getAllByRole("link")).toHaveLength(2);

    const storm = hit(/Storm warning/);
    expect(storm.querySelector(".search-hit-title")?.textContent).toBe("🌊 Storm warning");
    expect(marks(storm)).toEqual(["Storm", "storm"]);
    expect(marks(hit(/東京/))).toEqual(["嵐", "嵐"]);

    expect(within(hit(/Old storm/)).getByText("Saved")).toBeTruthy();
    expect(hit(/Old storm/).closest("li")?.className).toBe("search-hit read");
    expect(storm.closest("li")?.className).toBe("search-hit unread");
  });

  // Names, roles and structure; colour contrast needs a real view.
  it("passes axe with the results open and a hit focused", async () => {
    const user = await searchFor("storm");
    await user.keyboard("{ArrowDown}");
    const { violations } = await axe.run(screen.getByRole("search"), { rules: { "color-contrast": { enabled: false } } });
    expect(violations.map(({ id, nodes }) => [id, nodes.map((node) => node.html)])).toEqual([]);
  });

  it.each([
    ["the host's text for a refusal", () => Promise.reject("Search text is too long."), "Search text is too long."],
    ["a bridge failure's message", () => Promise.reject(new Error("Host bridge is not available")), "Host bridge is not available"],
    ["no hits", () => Promise.resolve({ hits: [] }), "No entries match."],
  ])("says so for %s", async (_, answer, text) => {
    fakeHost(answer);
    const user = userEvent.setup();
    renderSearch();
    await user.type(field(), "xyz");
    await waitFor(() => expect(screen.getByRole("status").textContent).toBe(text));
    expect(screen.queryAllByRole("link")).toEqual([]);
  });
});

describe("when the host is asked", () => {
  beforeEach(() => vi.useFakeTimers());

  const type = (text: string) => fireEvent.change(field(), { target: { value: text } });
  const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

  it("once typing rests, and never for a blank text", async () => {
    renderSearch();
    type("s");
    await wait(100);
    type("st");
    await wait(149);
    expect(searches()).toEqual([]);
    await wait(1);
    expect(searches()).toEqual([{ query: "st", limit: 50 }]);

    type("   ");
    await wait(500);
    expect(searches()).toHaveLength(1);
    // Nothing shown, not even "Searching…".
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("drops an answer that comes after the text changed, before or after the newest one", async () => {
    const answers = new Map<string, ReturnType<typeof pending<unknown>>>();
    fakeHost((query) => {
      answers.set(query, pending());
      return answers.get(query)!.promise;
    });
    const answer = (query: string) =>
      act(async () => answers.get(query)!.resolve({ hits: [{ ...HITS[0], entry: stored(`${query} answer`) }] }));
    const shown = () => screen.queryAllByRole("link").map((link) => link.textContent);
    renderSearch();
    for (const text of ["a", "ab", "abc"]) {
      type(text);
      await wait(150);
    }

    await answer("a");
    expect(screen.getByRole("status").textContent).toBe("Searching…");
    expect(shown()).toEqual([]);
    await answer("abc");
    await answer("ab");
    expect(screen.getByRole("status").textContent).toBe("1 result");
    expect(shown()).toEqual([expect.stringContaining("abc answer")]);
  });
});

describe("the keyboard", () => {
  it("reaches the field with Ctrl+F and /, but types / in another field", async () => {
    const user = userEvent.setup();
    renderSearch();
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    await user.keyboard("{Control>}f{/Control}");
    expect(document.activeElement).toBe(field());

    await user.click(screen.getByRole("textbox", { name: "Other field" }));
    await user.keyboard("/");
    expect(screen.getByRole("textbox", { name: "Other field" })).toHaveProperty("value", "/");

    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    await user.keyboard("/");
    expect(document.activeElement).toBe(field());
    expect(field()).toHaveProperty("value", "");
  });

  it("moves between hits with the arrows, from the field and back", async () => {
    const user = await searchFor("storm");
    await user.keyboard("{ArrowDown}");
    expect(document.activeElement).toBe(hit(/Storm warning/));
    await user.keyboard("{ArrowDown}{ArrowDown}");
    expect(document.activeElement).toBe(hit(/Old storm/));
    await user.keyboard("{ArrowDown}{Home}");
    expect(document.activeElement).toBe(hit(/Storm warning/));
    await user.keyboard("{ArrowUp}");
    expect(document.activeElement).toBe(field());
    await user.keyboard("{ArrowUp}");
    expect(document.activeElement).toBe(hit(/Old storm/));
    // One stop for Tab: the hit last reached.
    expect(screen.getAllByRole("link").map((link) => link.tabIndex)).toEqual([-1, -1, 0]);
  });

  it("opens a hit with Enter and marks it read", async () => {
    const user = await searchFor("storm");
    await user.keyboard("{ArrowDown}{Enter}");
    expect(invoke).toHaveBeenCalledWith("open_url", { url: "https://harbour.test/storm" });
    expect(stateChanges()).toEqual([{ entries: [{ feedId: "feed-1", key: "storm" }], read: true }]);
    expect(hit(/Storm warning/).closest("li")?.className).toBe("search-hit read");
  });

  it("saves and unsaves a hit with S, shown at once", async () => {
    const user = await searchFor("storm");
    await user.keyboard("{ArrowDown}s");
    expect(within(hit(/Storm warning/)).getByText("Saved")).toBeTruthy();
    await user.keyboard("{ArrowDown}{ArrowDown}s");
    expect(within(hit(/Old storm/)).queryByText("Saved")).toBeNull();
    expect(stateChanges()).toEqual([
      { entries: [{ feedId: "feed-1", key: "storm" }], saved: true },
      { entries: [{ feedId: "feed-gone", key: "old" }], saved: false },
    ]);
  });

  it("previews a hit with P, under the stored name once its feed is gone", async () => {
    const user = await searchFor("storm");
    await user.keyboard("{ArrowDown}{ArrowDown}{ArrowDown}p");
    const preview = screen.getByRole("dialog", { name: "Old storm" });
    expect(within(preview).getByText("Coast Radio")).toBeTruthy();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    // Back on the hit it was opened from, the results still open.
    expect(document.activeElement).toBe(hit(/Old storm/));
  });

  it("leaves with Escape: text cleared, results closed, focus back where it was", async () => {
    const user = userEvent.setup();
    renderSearch();
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    await user.keyboard("{Control>}f{/Control}storm");
    await screen.findByText("3 results");
    await user.keyboard("{ArrowDown}{Escape}");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Elsewhere" }));
    expect(field()).toHaveProperty("value", "");
    expect(screen.queryAllByRole("link")).toEqual([]);
  });
});

describe("the pointer", () => {
  it("opens a hit on a click and closes the results on a click elsewhere", async () => {
    const user = await searchFor("storm");
    await user.click(screen.getByText("東京の", { exact: false }));
    expect(invoke).toHaveBeenCalledWith("open_url", { url: "https://harbour.test/tokyo" });
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    await waitFor(() => expect(screen.queryAllByRole("link")).toEqual([]));
    expect(field()).toHaveProperty("value", "storm");
  });
});
