import { createRoot } from "react-dom/client";
import App from "./components/App";
import "./styles.css";

// Rendered without StrictMode: its doubled effects in development would load
// the document twice and fetch every tile twice.
createRoot(document.getElementById("root")!).render(<App />);
