import { configure } from "@testing-library/react";
import { beforeEach } from "vitest";
import { pageEntryStore } from "./memoryEntryStore";

// The suite runs beside the end-to-end journeys, whose web processes can take
// both cores for seconds: a lookup that waits for the page gets five seconds
// instead of one before it counts as a failure.
configure({ asyncUtilTimeout: 5_000 });

// Each test starts from an empty entry store, as from a first run.
beforeEach(() => pageEntryStore.clear());
