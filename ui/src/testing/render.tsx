import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { render as renderInDocument, type RenderOptions } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { createTileDataStore } from "../hooks/tileDataStore";

export interface PageRenderOptions extends Omit<RenderOptions, "wrapper" | "reactStrictMode"> {
  /** The tile data store; a new one (random timer offsets) by default. */
  store?: QueryClient;
}

/**
 * Renders a component as the page does: under a root-level StrictMode, so an
 * effect that does not survive running twice fails its tests, and with a
 * tile data store of its own, which `rerender` keeps.
 */
export function render(ui: ReactElement, { store = createTileDataStore(), ...options }: PageRenderOptions = {}) {
  function Page({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={store}>{children}</QueryClientProvider>;
  }
  return renderInDocument(ui, { ...options, wrapper: Page, reactStrictMode: true });
}

/** A tile data store whose timers run exactly on their periods (no offset). */
export function storeWithoutOffsets(): QueryClient {
  return createTileDataStore({ random: () => 0 });
}
