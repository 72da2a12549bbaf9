import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./components/App";
import { createTileDataStore } from "./hooks/tileDataStore";
import "./styles.css";

// StrictMode is the root element itself: React 19 runs effects twice (in
// development) only under a StrictMode given to the root, and every effect
// here must survive that.
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryClientProvider client={createTileDataStore()}>
      <App />
    </QueryClientProvider>
  </StrictMode>,
);
