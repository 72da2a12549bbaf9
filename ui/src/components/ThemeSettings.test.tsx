import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { themeProperties, themes } from "../model/themes";
import ThemeSettings from "./ThemeSettings";
import { render } from "../testing/render";

const root = document.documentElement;
const midnight = themes.find((theme) => theme.name === "Midnight & Gold")!;

// The active card is the pressed one for screen readers too.
function activeCards(): string[] {
  const cards = Array.from(document.querySelectorAll(".theme-card"));
  for (const card of cards) {
    expect(card.getAttribute("aria-pressed")).toBe(String(card.classList.contains("active")));
  }
  return cards.filter((card) => card.classList.contains("active")).map((card) => card.textContent!);
}

function renderSettings() {
  const onClose = vi.fn();
  const view = render(<ThemeSettings onClose={onClose} />);
  return { onClose, view };
}

let logged: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  localStorage.clear();
  root.removeAttribute("style");
  logged = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  logged.mockRestore();
});

describe("ThemeSettings", () => {
  it("without a stored theme marks the first card active and changes no colour", () => {
    renderSettings();
    expect(screen.getAllByRole("button", { name: /&/ }).map((card) => card.textContent)).toEqual(
      themes.map((theme) => theme.name),
    );
    expect(activeCards()).toEqual(["Emerald & Gold"]);
    expect(root.getAttribute("style")).toBeNull();
    expect(localStorage.getItem("selectedTheme")).toBeNull();
  });

  it("applies a picked theme to the root, stores it and restores it at the next opening", () => {
    renderSettings();
    fireEvent.click(screen.getByRole("button", { name: "Midnight & Gold" }));

    expect(Array.from(root.style)).toEqual(themeProperties.map(([, property]) => property));
    expect(root.style.getPropertyValue("--text-color")).toBe("#f5f5f0");
    expect(root.style.getPropertyValue("--tile-color")).toBe("#2d3748");
    expect(localStorage.getItem("selectedTheme")).toBe(JSON.stringify(midnight));
    expect(Object.keys(JSON.parse(localStorage.getItem("selectedTheme")!))).toHaveLength(15);
    expect(activeCards()).toEqual(["Midnight & Gold"]);

    cleanup();
    root.removeAttribute("style");
    renderSettings();
    expect(activeCards()).toEqual(["Midnight & Gold"]);
    expect(root.style.getPropertyValue("--tile-color")).toBe("#2d3748");
  });

  it("applies a stored record as it stands, even one no card matches", () => {
    const own = { ...midnight, name: "My Own", bgColor: "#123456", extra: 1 };
    localStorage.setItem("selectedTheme", JSON.stringify(own));
    renderSettings();

    expect(root.style.getPropertyValue("--bg-color")).toBe("#123456");
    expect(activeCards()).toEqual([]);
    expect(localStorage.getItem("selectedTheme")).toBe(JSON.stringify(own));
  });

  it.each([
    ["text that is not JSON", "{not json"],
    ["the JSON value null", "null"],
    ["a JSON value that is no theme record", "42"],
    ["a record missing a colour", JSON.stringify({ ...midnight, tileColor: undefined })],
  ])("logs %s and keeps the colours in force", (_, stored) => {
    root.style.setProperty("--bg-color", "#abcdef");
    localStorage.setItem("selectedTheme", stored);
    renderSettings();

    expect(logged).toHaveBeenCalledWith("Failed to load saved theme:", expect.any(Error));
    expect(Array.from(root.style)).toEqual(["--bg-color"]);
    expect(root.style.getPropertyValue("--bg-color")).toBe("#abcdef");
    expect(activeCards()).toEqual(["Emerald & Gold"]);
  });

  it("closes from the overlay and the close button, not from inside the box", () => {
    const { onClose, view } = renderSettings();
    fireEvent.click(screen.getByText("Choose a color theme for your RSS reader"));
    fireEvent.click(screen.getByRole("button", { name: "Ocean Blue & Silver" }));
    expect(onClose).not.toHaveBeenCalled();

    const overlay = view.container.querySelector(".theme-settings-overlay")!;
    fireEvent.mouseDown(overlay);
    fireEvent.click(overlay);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
