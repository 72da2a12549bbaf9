import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import type { ReactNode } from "react";

export interface PageRootProps {
  /** The tile data store (`createTileDataStore`). */
  store: QueryClient;
  children: ReactNode;
}

/** What the page, and every component test, renders inside: the one store
 *  of tile data. */
export default function PageRoot({ store, children }: PageRootProps) {
  return <QueryClientProvider client={store}>{children}</QueryClientProvider>;
}
