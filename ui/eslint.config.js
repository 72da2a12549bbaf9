// The page's lint rules (ESLint flat config): the recommended JavaScript and
// TypeScript rules, React's hooks rules, and the page's layers: model/ is
// pure and keeps nothing in the browser, only hooks (hooks/, and a tile
// kind's own tiles/<kind>/use*.ts) and host.ts itself call the host, and
// component tests render as the page does.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig } from "eslint/config";
import tseslint from "typescript-eslint";

const hostCall = { group: ["**/host"], message: "Only hooks call the host." };

// What model/ may not import: React, page state, and `extra`.
function pureImports(extra) {
  return {
    patterns: [
      hostCall,
      {
        group: ["react", "react/*", "react-dom", "react-dom/*", "@tanstack/*", "**/hooks/*", "**/components/*", ...extra],
        message: "model/ holds pure helpers: no React, no page state.",
      },
    ],
    paths: [
      {
        name: "react-grid-layout",
        allowTypeImports: true,
        message: "Its React-free functions are in react-grid-layout/core.",
      },
    ],
  };
}

// Files that may call the host; tests fake it at its one module.
const hostCallers = ["src/host.ts", "src/hooks/**", "src/tiles/*/use*.ts", "src/**/*.test.ts", "src/**/*.test.tsx"];

export default defineConfig(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    rules: {
      // Leaving one key out of a record by destructuring names the rest.
      "@typescript-eslint/no-unused-vars": ["error", { ignoreRestSiblings: true }],
    },
  },
  {
    files: ["src/**/*.ts", "src/**/*.tsx"],
    ignores: [...hostCallers, "src/model/**"],
    rules: { "no-restricted-imports": ["error", { patterns: [hostCall] }] },
  },
  {
    files: ["src/model/**/*.ts"],
    rules: {
      // Kept state lives behind the page's providers (hooks/), not here.
      "no-restricted-globals": [
        "error",
        { name: "localStorage", message: "model/ is pure: storage sits behind a provider in hooks/." },
        { name: "sessionStorage", message: "model/ is pure: storage sits behind a provider in hooks/." },
      ],
      "@typescript-eslint/no-restricted-imports": ["error", pureImports(["**/tiles/*", "**/tiles/**"])],
    },
  },
  {
    // A test of a pure helper may build its input with the tile kinds.
    files: ["src/model/**/*.test.ts"],
    rules: { "@typescript-eslint/no-restricted-imports": ["error", pureImports([])] },
  },
  {
    files: ["src/**/*.test.tsx"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          paths: [
            {
              name: "@testing-library/react",
              importNames: ["render"],
              message: "Render through testing/render: StrictMode and a tile data store, as the page has.",
            },
          ],
        },
      ],
    },
  },
);
