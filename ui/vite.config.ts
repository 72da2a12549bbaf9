import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import bundleFiles from "./bundle-files.json" with { type: "json" };

// The host embeds exactly three files under fixed names (bundle-files.json,
// which the build files read too), so the bundle is one script and one style
// sheet with no hashing, splitting or inlined extras.
const { script, style } = bundleFiles;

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
    // One script by design, as said above: Vite's warning past 500 kB
    // advises splitting it.
    chunkSizeWarningLimit: 1024,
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
    setupFiles: ["src/testing/setup.ts"],
    // Timing here is the machine's load, not the page's: CTest runs this
    // suite beside the window journeys, and a slow test is not a failure.
    testTimeout: 30_000,
  },
});
