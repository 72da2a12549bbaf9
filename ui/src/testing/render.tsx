import { render as renderInDocument, type RenderOptions } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { PageProviders, createPageStores, type PageStoreOptions, type PageStores } from "../hooks/PageProviders";
import { pageEntryStore } from "./memoryEntryStore";

export interface PageRenderOptions extends Omit<RenderOptions, "wrapper" | "reactStrictMode"> {
  /** The page's stores; new ones (random timer offsets, local storage, the
   *  tests' entry store `pageEntryStore`) by default. */
  stores?: PageStores;
}

/** Page stores as a test render makes them: over the tests' entry store
 *  unless `options` name another. */
export function testPageStores(options: PageStoreOptions = {}): PageStores {
  return createPageStores({ entryStore: pageEntryStore.connect, ...options });
}

/**
 * Renders a component as the page does: under a root-level StrictMode, so an
 * effect that does not survive running twice fails its tests, and with page
 * stores of its own, which `rerender` keeps. A second render starts from
 * what local storage and the tests' entry store hold, as a restart does.
 */
export function render(ui: ReactElement, { stores = testPageStores(), ...options }: PageRenderOptions = {}) {
  function Page({ children }: { children: ReactNode }) {
    return <PageProviders stores={stores}>{children}</PageProviders>;
  }
  return { stores, ...renderInDocument(ui, { ...options, wrapper: Page, reactStrictMode: true }) };
}

/** Page stores whose timers run exactly on their periods (no offset). */
export function storesWithoutOffsets(): PageStores {
  return testPageStores({ scheduler: { random: () => 0 } });
}
