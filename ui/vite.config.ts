import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The host embeds exactly three files under fixed names, so the bundle is one
// script and one style sheet with no hashing, splitting or inlined extras.
const script = "assets/index-60601126.js";
const style = "assets/index-a297a560.css";

export default defineConfig({
  plugins: [react()],
  base: "/",
  publicDir: false,
  build: {
    outDir: "dist",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    cssCodeSplit: false,
    assetsInlineLimit: Infinity,
    rolldownOptions: {
      output: {
        entryFileNames: script,
        chunkFileNames: script,
        assetFileNames: style,
        codeSplitting: false,
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
  },
});
