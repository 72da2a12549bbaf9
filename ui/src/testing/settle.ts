import { act } from "@testing-library/react";

/** Lets every answer the fake host has already given reach the components,
 *  inside act: one macrotask runs all promise chains queued before it. */
export function settle(): Promise<void> {
  return act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
}
