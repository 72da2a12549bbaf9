import { render as renderInDocument, type RenderOptions } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import PageRoot from "../components/PageRoot";
import { createTileDataStore } from "../hooks/tileDataStore";

/** Renders a component as the page does, with a tile data store of its own,
 *  which `rerender` keeps. */
export function render(ui: ReactElement, options?: Omit<RenderOptions, "wrapper">) {
  const store = createTileDataStore();
  function Page({ children }: { children: ReactNode }) {
    return <PageRoot store={store}>{children}</PageRoot>;
  }
  return renderInDocument(ui, { ...options, wrapper: Page });
}
