import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./components/App";
import { PageProviders, createPageStores } from "./hooks/PageProviders";
import "./styles/index.css";

// StrictMode is the root element itself: React 19 runs effects twice (in
// development) only under a StrictMode given to the root, and every effect
// here must survive that.
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <PageProviders stores={createPageStores()}>
      <App />
    </PageProviders>
  </StrictMode>,
);
