import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ReadState } from "../model/readState";
import { loadReadState, readStateStorageKey, saveReadState } from "./readMarksStorage";

/** Local storage that refuses any value longer than `room` characters, as a
 *  full one does. */
function storageWithRoom(room: number): Storage {
  const values = new Map<string, string>();
  return {
    get length() {
      return values.size;
    },
    clear: () => values.clear(),
    getItem: (key) => values.get(key) ?? null,
    key: (index) => [...values.keys()][index] ?? null,
    removeItem: (key) => void values.delete(key),
    setItem: (key, value) => {
      if (value.length > room) throw new DOMException("full", "QuotaExceededError");
      values.set(key, value);
    },
  };
}

const marks = (count: number): ReadState => ({
  "feed-1": Object.fromEntries(Array.from({ length: count }, (_, i) => [`link:https://x.test/${i}`, i])),
});

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("saving read marks", () => {
  it("stores the state as it is when there is room", () => {
    const storage = storageWithRoom(10_000);
    const state = marks(10);
    expect(saveReadState(state, storage)).toBe(state);
    expect(loadReadState(storage)).toEqual(state);
  });

  it("drops the older half and tries once more when storage refuses", () => {
    const state = marks(100);
    const storage = storageWithRoom(JSON.stringify(state).length - 1);
    const stored = saveReadState(state, storage);
    expect(Object.values(stored!["feed-1"]).sort((a, b) => a - b)).toEqual(
      Array.from({ length: 50 }, (_, i) => 50 + i),
    );
    expect(loadReadState(storage)).toEqual(stored);
  });

  it("answers null and leaves the stored marks as they were when the retry is refused too", () => {
    const storage = storageWithRoom(200);
    storage.setItem(readStateStorageKey, JSON.stringify(marks(1)));
    expect(saveReadState(marks(100), storage)).toBeNull();
    expect(loadReadState(storage)).toEqual(marks(1));
  });
});
