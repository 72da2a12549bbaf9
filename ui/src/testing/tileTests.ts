import { cleanup } from "@testing-library/react";
import { afterEach, beforeEach, vi, type Mock } from "vitest";

/**
 * What every tile's component tests do around each test: a fresh local
 * storage and fake host, failures logged to nowhere (a tile logs each one),
 * and the real timers and mocks back afterwards.
 */
export function setUpTileTests(invoke: Mock): void {
  beforeEach(() => {
    localStorage.clear();
    invoke.mockReset();
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    vi.useRealTimers();
  });
}
