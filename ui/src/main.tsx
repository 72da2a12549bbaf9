import { createRoot } from "react-dom/client";
import App from "./components/App";
import PageRoot from "./components/PageRoot";
import { createTileDataStore } from "./hooks/tileDataStore";
import "./styles.css";

createRoot(document.getElementById("root")!).render(
  <PageRoot store={createTileDataStore()}>
    <App />
  </PageRoot>,
);
