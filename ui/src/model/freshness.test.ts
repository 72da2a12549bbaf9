import { expect, it } from "vitest";
import { ageText, lastUpdatedText, updatedText } from "./freshness";

const MIN = 60 * 1000;

it.each([
  [0, "moments ago"],
  [59 * 1000, "moments ago"],
  [-5 * MIN, "moments ago"],
  [MIN, "1 min ago"],
  [59 * MIN + 59 * 1000, "59 min ago"],
  [60 * MIN, "1 h ago"],
  [23 * 60 * MIN, "23 h ago"],
  [24 * 60 * MIN, "1 day ago"],
  [3 * 24 * 60 * MIN + 5, "3 days ago"],
])("an age of %i ms reads %s", (age, text) => {
  expect(ageText(1_000_000_000 - age, 1_000_000_000)).toBe(text);
});

it("says when the data was last good, or that it never was", () => {
  expect(updatedText(0, 5 * MIN)).toBe("Updated 5 min ago");
  expect(lastUpdatedText(0, 2 * 60 * MIN)).toBe("Last updated 2 h ago");
  expect(updatedText(null, 0)).toBe("Never updated");
  expect(lastUpdatedText(null, 0)).toBe("Never updated");
});
