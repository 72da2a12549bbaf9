import { describe, expect, it } from "vitest";
import { failureText } from "./failureText";

describe("failureText", () => {
  it.each([
    ["the host's string", "Failed to fetch feed: timed out", "Failed to fetch feed: timed out"],
    ["a bridge Error", new Error("Host bridge is not available"), "Host bridge is not available"],
    ["an object without a prototype", Object.create(null) as unknown, "unknown failure"],
    ["a value whose text throws", { toString: () => { throw new Error("no"); } }, "unknown failure"],
  ])("reads %s", (_, failure, text) => {
    expect(failureText(failure)).toBe(text);
  });
});
