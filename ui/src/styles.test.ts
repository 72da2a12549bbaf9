import { readFileSync } from "node:fs";
import { expect, it } from "vitest";

// An unclosed block swallows every rule after it: the browser reads them as
// part of the block (a media query, say) and they apply only when it does.
it("closes every block of the style sheet where it opens", () => {
  const text = new TextDecoder()
    .decode(readFileSync("src/styles.css"))
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'/g, '""');
  let depth = 0;
  for (const char of text) {
    if (char === "{") depth++;
    if (char === "}") depth--;
    expect(depth, 'a "}" that closes nothing').toBeGreaterThanOrEqual(0);
  }
  expect(depth, "blocks left open at the end").toBe(0);
});
