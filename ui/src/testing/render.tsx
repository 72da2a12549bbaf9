import { QueryClientProvider } from "@tanstack/react-query";
import { render as renderInDocument, type RenderOptions } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { createTileDataStore } from "../hooks/tileDataStore";

/**
 * Renders a component as the page does: under a root-level StrictMode, so an
 * effect that does not survive running twice fails its tests, and with a
 * tile data store of its own, which `rerender` keeps.
 */
export function render(ui: ReactElement, options?: Omit<RenderOptions, "wrapper" | "reactStrictMode">) {
  const store = createTileDataStore();
  function Page({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={store}>{children}</QueryClientProvider>;
  }
  return renderInDocument(ui, { ...options, wrapper: Page, reactStrictMode: true });
}
