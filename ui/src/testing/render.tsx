import { render as renderInDocument, type RenderOptions } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { PageProviders, createPageStores, type PageStores } from "../hooks/PageProviders";

export interface PageRenderOptions extends Omit<RenderOptions, "wrapper" | "reactStrictMode"> {
  /** The page's stores; new ones (random timer offsets, local storage) by
   *  default. */
  stores?: PageStores;
}

/**
 * Renders a component as the page does: under a root-level StrictMode, so an
 * effect that does not survive running twice fails its tests, and with page
 * stores of its own, which `rerender` keeps. A second render starts from
 * what local storage holds, as a restart does.
 */
export function render(ui: ReactElement, { stores = createPageStores(), ...options }: PageRenderOptions = {}) {
  function Page({ children }: { children: ReactNode }) {
    return <PageProviders stores={stores}>{children}</PageProviders>;
  }
  return { stores, ...renderInDocument(ui, { ...options, wrapper: Page, reactStrictMode: true }) };
}

/** Page stores whose timers run exactly on their periods (no offset). */
export function storesWithoutOffsets(): PageStores {
  return createPageStores({ scheduler: { random: () => 0 } });
}
