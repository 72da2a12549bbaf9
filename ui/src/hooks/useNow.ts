import { useSyncExternalStore } from "react";

const MINUTE_MS = 60_000;

// One clock for every tile: a single timer wakes the page once a minute,
// however many freshness lines show, and only while any does.
let now = Date.now();
let timer: ReturnType<typeof setInterval> | null = null;
const listeners = new Set<() => void>();

function subscribe(listener: () => void): () => void {
  if (listeners.size === 0) {
    now = Date.now();
    timer = setInterval(() => {
      now = Date.now();
      listeners.forEach((notify) => notify());
    }, MINUTE_MS);
  }
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0 && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  };
}

const snapshot = () => now;

/** The current time, renewed every minute, for texts such as "5 min ago". */
export function useNow(): number {
  return useSyncExternalStore(subscribe, snapshot);
}
