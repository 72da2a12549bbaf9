import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Watch } from "../model/appData";
import MarketWatchManager from "./MarketWatchManager";
import { render } from "../testing/render";

const now = 1_700_000_000_000;

function renderManager(watches: Watch[] = []) {
  const handlers = { onAddWatch: vi.fn(), onRemoveWatch: vi.fn(), onEditWatch: vi.fn(), onClose: vi.fn() };
  const view = render(<MarketWatchManager watches={watches} {...handlers} />);
  return { ...handlers, view };
}

function field(label: RegExp): HTMLInputElement {
  return screen.getByLabelText(label) as HTMLInputElement;
}

function fillAndSubmit(name: string, symbols: string) {
  fireEvent.change(field(/Watch Name/), { target: { value: name } });
  fireEvent.change(field(/Symbols/), { target: { value: symbols } });
  fireEvent.click(screen.getByRole("button", { name: "Add Market Watch" }));
}

beforeEach(() => {
  vi.spyOn(Date, "now").mockReturnValue(now);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("MarketWatchManager", () => {
  it("adds a watch from the form and empties the fields", () => {
    const { onAddWatch } = renderManager();
    fillAndSubmit("  My Portfolio ", " aapl , msft,,^dji ");

    expect(onAddWatch).toHaveBeenCalledExactlyOnceWith({
      id: `watch-${now}`,
      name: "My Portfolio",
      symbols: ["AAPL", "MSFT", "^DJI"],
      refreshInterval: 5,
    });
    expect([field(/Watch Name/).value, field(/Symbols/).value]).toEqual(["", ""]);
  });

  it.each([
    ["a name of only spaces", "   ", "AAPL"],
    ["symbols of only commas", "Mine", ",,,"],
    ["symbols of only spaces and commas", "Mine", " , ,"],
  ])("silently ignores %s and keeps the text", (_, name, symbols) => {
    const { onAddWatch, view } = renderManager();
    const before = view.container.textContent;
    fillAndSubmit(name, symbols);

    expect(onAddWatch).not.toHaveBeenCalled();
    expect(view.container.textContent).toBe(before);
    expect([field(/Watch Name/).value, field(/Symbols/).value]).toEqual([name, symbols]);
  });

  it("adds a preset at once, every click, leaving the form alone", () => {
    const { onAddWatch } = renderManager();
    fireEvent.change(field(/Watch Name/), { target: { value: "half typed" } });
    const crypto = screen.getByRole("button", { name: "Crypto" });
    fireEvent.click(crypto);
    fireEvent.click(crypto);

    const cryptoWatch = {
      id: `watch-${now}`,
      name: "Crypto",
      symbols: ["BTC-USD", "ETH-USD", "SOL-USD", "XRP-USD"],
      refreshInterval: 5,
    };
    expect(onAddWatch.mock.calls).toEqual([[cryptoWatch], [cryptoWatch]]);
    expect(field(/Watch Name/).value).toBe("half typed");
    expect(
      screen.getAllByRole("button", { name: /^(Major Indices|Commodities|Crypto|Tech Giants)$/ })
        .map((button) => button.textContent),
    ).toEqual(["Major Indices", "Commodities", "Crypto", "Tech Giants"]);
  });

  it("closes from its close button and the overlay, not from inside the box", () => {
    const { onClose, view } = renderManager();
    fireEvent.click(screen.getByLabelText("Watch Name"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    const overlay = view.container.querySelector(".feed-manager-overlay")!;
    fireEvent.mouseDown(overlay);
    fireEvent.click(overlay);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("lists the watches, opens one's settings and removes one by id", () => {
    const watches: Watch[] = [
      { id: "watch-1", name: "Crypto", symbols: ["BTC-USD", "ETH-USD"], refreshInterval: 5 },
      { id: "watch-2", name: "Oil", symbols: ["CL=F"], refreshInterval: 5 },
    ];
    const { onRemoveWatch, onEditWatch } = renderManager(watches);

    const entries = screen.getAllByRole("listitem");
    expect(entries.map((entry) => entry.querySelector(".feed-info")!.textContent)).toEqual([
      "CryptoBTC-USD, ETH-USD",
      "OilCL=F",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Edit Crypto" }));
    expect(onEditWatch).toHaveBeenCalledExactlyOnceWith("watch-1");
    fireEvent.click(screen.getByRole("button", { name: "Remove Oil" }));
    expect(onRemoveWatch).toHaveBeenCalledExactlyOnceWith("watch-2");
  });

  it("says so when there are no watches, and shows the symbol guide", () => {
    renderManager();
    expect(screen.getByText("No market watches yet. Add one above!")).toBeTruthy();
    const guide = document.querySelectorAll(".guide-section");
    expect(guide[0].textContent).toBe("Indices: ^DJI, ^IXIC, ^GSPC, ^RUT, ^VIX");
    expect(guide).toHaveLength(5);
  });
});
