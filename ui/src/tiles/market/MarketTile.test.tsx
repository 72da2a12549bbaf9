import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Watch } from "../../model/appData";
import type { MarketQuote } from "../../model/quotes";
import MarketTile from "./MarketTile";
import { render, storesWithoutOffsets } from "../../testing/render";
import { pending } from "../../testing/pending";

vi.mock("../../host", () => ({ invoke: vi.fn() }));
const { invoke } = await import("../../host");
const fetchQuotes = vi.mocked(invoke);

const watch: Watch = { id: "watch-1", name: "Tech", symbols: ["AAPL", "MSFT"], refreshInterval: 5 };

const quotes: MarketQuote[] = [
  { symbol: "MSFT", price: 1234.5, change: -2, changePercent: 0.4, prevClose: 1236.5 },
  { symbol: "AAPL", price: 190, change: 0, changePercent: null, prevClose: 0 },
];

function rowTexts(): string[][] {
  return screen.getAllByRole("row").map((row) =>
    Array.from(row.children, (cell) => `${cell.className}|${cell.textContent}`),
  );
}

function tileRoot(): Element {
  return screen.getByRole("heading", { name: watch.name }).closest("div")!.parentElement!;
}

let logged: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  fetchQuotes.mockReset();
  logged = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  logged.mockRestore();
});

describe("MarketTile", () => {
  it("shows the loading view, then the quotes in the order received", async () => {
    const answer = pending<MarketQuote[]>();
    fetchQuotes.mockReturnValueOnce(answer.promise);
    render(<MarketTile watch={watch} />);
    await act(async () => {});

    expect(screen.getByRole("status").textContent).toBe("Loading market data...");
    expect(tileRoot().className).toBe("market-quotes-tile loading");
    expect(screen.queryByRole("button")).toBeNull();
    expect(fetchQuotes).toHaveBeenCalledWith("fetch_market_quotes", { symbols: ["AAPL", "MSFT"] });

    await act(async () => answer.resolve(quotes));
    expect(tileRoot().className).toBe("market-quotes-tile");
    expect(rowTexts()).toEqual([
      ["|Symbol", "|Cur.Price", "|Prev.Close", "|CHG", "|CHG%"],
      [
        "symbol|MSFT",
        "price|1234.50",
        "prev-close|1236.50",
        "change negative|▼ 2.00",
        "change-percent negative|▼ 0.40%",
      ],
      [
        "symbol|AAPL",
        "price|190.00",
        "prev-close|0.00",
        "change positive|▲ 0.00",
        "change-percent positive|▲ 0.00%",
      ],
    ]);
    expect(screen.getByRole("button").textContent).toBe("↻");
    // The head cells are column headers and the table is named for the watch.
    expect(screen.getAllByRole("columnheader")).toHaveLength(5);
    expect(screen.getByRole("table", { name: `${watch.name} quotes` })).toBeTruthy();
  });

  it("shows each row's name, currency, month of closes and age", async () => {
    const now = Date.now();
    const daysAgo = (days: number) => new Date(now - days * 24 * 60 * 60 * 1000).toISOString();
    const oldTime = daysAgo(12);
    fetchQuotes.mockResolvedValueOnce([
      {
        ...quotes[0],
        symbol: "VOD.L",
        price: 72.5,
        currency: "GBp",
        name: "Vodafone Group Public Limited Company",
        time: daysAgo(1),
        closes: [72.1, 71.86, 73.02, 72.5],
      },
      { ...quotes[1], currency: "USD", name: null, time: oldTime, closes: [190] },
    ] satisfies MarketQuote[]);
    render(<MarketTile watch={watch} />);
    const [london, old] = (await screen.findAllByRole("row")).slice(1);

    expect(screen.getAllByRole("columnheader").map((cell) => cell.textContent)).toEqual([
      "Symbol",
      "Cur.Price",
      "Prev.Close",
      "CHG",
      "CHG%",
      "Month",
    ]);

    // The name under the symbol, whole in its tooltip; the pence named as such.
    const name = london.querySelector(".symbol .quote-name")!;
    expect([name.textContent, name.getAttribute("title")]).toEqual([
      "Vodafone Group Public Limited Company",
      "Vodafone Group Public Limited Company",
    ]);
    const price = london.querySelector(".price")!;
    expect(price.firstChild!.textContent).toBe("72.50");
    const pence = price.querySelector(".currency.minor-unit")!;
    expect(pence.getAttribute("title")).toBe("In pence sterling (1/100 GBP)");
    expect(price.textContent).toBe("72.50 GBp pence sterling (1/100 GBP)");
    const line = screen.getByRole("img", { name: "VOD.L, last month: up 0.6 %" });
    expect(line.getAttribute("class")).toBe("sparkline positive");
    expect(line.hasAttribute("style")).toBe(false);
    expect(london.className).toBe("");
    expect(london.querySelector(".quote-age")).toBeNull();

    // One close draws no line; a bar twelve days old is marked and dimmed.
    expect(old.className).toBe("stale");
    expect(old.querySelector(".symbol")!.firstChild!.textContent).toBe("AAPL");
    expect(old.querySelector(".quote-name")).toBeNull();
    expect(old.querySelector(".price")!.textContent).toBe("190.00 USD");
    expect(old.querySelector(".currency")!.hasAttribute("title")).toBe(false);
    expect(old.querySelector(".month")!.childNodes).toHaveLength(0);
    const age = old.querySelector(".quote-age")!;
    expect(age.textContent).toMatch(/^as of /);
    expect(age.getAttribute("title")).toBe(new Date(oldTime).toLocaleString());
  });

  it("never calls the host for a watch without symbols", async () => {
    render(<MarketTile watch={{ ...watch, symbols: [] }} />);
    expect(await screen.findByText("No market data available")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    expect(await screen.findByText("No symbols configured")).toBeTruthy();
    expect(tileRoot().className).toBe("market-quotes-tile error");
    expect(fetchQuotes).not.toHaveBeenCalled();
  });

  it("shows no market data for a null answer", async () => {
    fetchQuotes.mockResolvedValueOnce(null);
    render(<MarketTile watch={watch} />);
    expect(await screen.findByText("No market data available")).toBeTruthy();
  });

  it.each([
    [
      "the host's error string as it comes",
      "Failed to fetch quote for X: timeout",
      "Failed to fetch quote for X: timeout",
    ],
    [
      "the bridge's own message",
      new Error("Host bridge is not available"),
      "Host bridge is not available",
    ],
    ["a fallback for an empty error string", "", "Failed to fetch market data"],
  ])("shows %s", async (_, failure, shown) => {
    fetchQuotes.mockRejectedValueOnce(failure);
    render(<MarketTile watch={watch} />);

    const message = await screen.findByText(shown);
    expect(message.className).toBe("error-message");
    expect(logged).toHaveBeenCalledWith("Error fetching market data:", failure);
  });

  it("keeps the table while refreshing and hides it behind a failure until a success", async () => {
    fetchQuotes.mockResolvedValueOnce(quotes);
    render(<MarketTile watch={watch} />);
    await screen.findByText("MSFT");
    expect(screen.getByText("Updated moments ago").getAttribute("title")).toBeTruthy();

    const refresh = pending<MarketQuote[]>();
    fetchQuotes.mockReturnValueOnce(refresh.promise);
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    const spinning = screen.getByRole("button", { name: "Refresh" }) as HTMLButtonElement;
    expect(spinning.getAttribute("aria-disabled")).toBe("true");
    expect(spinning.textContent).toBe("⟳");
    expect(screen.getByText("MSFT")).toBeTruthy();

    await act(async () => refresh.reject("Network down"));
    expect(screen.getByText("Network down")).toBeTruthy();
    expect(screen.getByText("Last updated moments ago")).toBeTruthy();
    expect(screen.queryByText("MSFT")).toBeNull();

    fetchQuotes.mockResolvedValueOnce([quotes[1]]);
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    // While the refresh runs the last good table shows again (AAPL is in it
    // too), so wait for the new answer's table.
    await waitFor(() => expect(screen.queryByText("MSFT")).toBeNull());
    expect(screen.getByText("AAPL")).toBeTruthy();
  });

  it.each([
    [0, 5],
    [undefined, 5],
    [1, 1],
  ])("with a refresh interval of %s refreshes every %i minutes", async (interval, every) => {
    vi.useFakeTimers();
    fetchQuotes.mockResolvedValue(quotes);
    render(<MarketTile watch={{ ...watch, refreshInterval: interval }} />, { stores: storesWithoutOffsets() });
    await act(async () => {});
    expect(fetchQuotes).toHaveBeenCalledTimes(1);

    await act(async () => vi.advanceTimersByTime(every * 60_000 - 1));
    expect(fetchQuotes).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTime(1));
    expect(fetchQuotes).toHaveBeenCalledTimes(2);
    await act(async () => vi.advanceTimersByTime(every * 60_000));
    expect(fetchQuotes).toHaveBeenCalledTimes(3);
  });

  it("stops its timer and drops answers once it is gone", async () => {
    vi.useFakeTimers();
    const answer = pending<MarketQuote[]>();
    fetchQuotes.mockReturnValueOnce(answer.promise);
    const { unmount } = render(<MarketTile watch={watch} />);
    unmount();

    await act(async () => answer.reject("late failure"));
    await act(async () => vi.advanceTimersByTime(60 * 60_000));
    expect(fetchQuotes).toHaveBeenCalledTimes(1);
    expect(logged).not.toHaveBeenCalled();
  });
});
