import { readFileSync, readdirSync } from "node:fs";
import { describe, expect, it } from "vitest";

// The tests' typing of node:fs holds only readFileSync; this one lists the
// style folder as well.
declare module "node:fs" {
  export function readdirSync(path: string): string[];
}

const folder = "src/styles";
const files = readdirSync(folder).filter((name) => name.endsWith(".css"));

function text(name: string): string {
  return new TextDecoder().decode(readFileSync(`${folder}/${name}`));
}

function withoutCommentsAndStrings(name: string): string {
  return text(name)
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'/g, '""');
}

describe("the style files", () => {
  // An unclosed block swallows every rule after it: the browser reads them as
  // part of the block (a media query, say) and they apply only when it does.
  // Each file is checked alone, since the build joins them and a brace left
  // open in one would swallow the next file's rules.
  it.each(files)("%s closes every block where it opens", (name) => {
    let depth = 0;
    for (const char of withoutCommentsAndStrings(name)) {
      if (char === "{") depth++;
      if (char === "}") depth--;
      expect(depth, 'a "}" that closes nothing').toBeGreaterThanOrEqual(0);
    }
    expect(depth, "blocks left open at the end").toBe(0);
  });

  // A file the entry does not import is simply missing from the page.
  it("are each imported once by the entry", () => {
    const imported = [...text("index.css").matchAll(/@import\s+"\.\/([^"]+)"/g)]
      .map((match) => match[1]);
    expect(imported.sort()).toEqual(files.filter((name) => name !== "index.css").sort());
  });
});
