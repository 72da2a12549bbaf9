// The page's lint rules (ESLint flat config): the recommended JavaScript and
// TypeScript rules, React's hooks rules, and the page's layers: model/ is
// pure, only hooks (and host.ts itself) call the host, and component tests
// render as the page does.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig } from "eslint/config";
import tseslint from "typescript-eslint";

const hostCall = { group: ["**/host"], message: "Only hooks call the host." };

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
    files: ["src/model/**/*.ts"],
    rules: {
      "@typescript-eslint/no-restricted-imports": [
        "error",
        {
          patterns: [
            hostCall,
            {
              group: ["react", "react/*", "react-dom", "react-dom/*", "@tanstack/*", "**/hooks/*", "**/components/*"],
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
        },
      ],
    },
  },
  {
    files: ["src/components/**/*.tsx"],
    ignores: ["src/**/*.test.tsx"],
    rules: { "no-restricted-imports": ["error", { patterns: [hostCall] }] },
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
