import fc from "fast-check";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { keepFailedNotice, keptNotice } from "../model/notices";
import { loadStoredDocument } from "./storedDocument";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

type Answer = { ok: unknown } | { failure: unknown };

/** The host's answers: to load_app_data, then to keep_unreadable_app_data. */
function host(load: Answer, keep: Answer) {
  invoke.mockReset();
  invoke.mockImplementation((command: string) => {
    const answer = command === "load_app_data" ? load : keep;
    return "ok" in answer ? Promise.resolve(answer.ok) : Promise.reject(answer.failure);
  });
}
const kept = () => invoke.mock.calls.filter(([command]) => command === "keep_unreadable_app_data").length;

const isObject = (value: unknown) => typeof value === "object" && value !== null && !Array.isArray(value);

// Texts a stored file may hold: documents of any shape, JSON that is not an
// object, broken JSON, and anything else.
const storedText = fc.oneof(
  fc.record({
    feeds: fc.oneof(fc.array(fc.oneof(fc.jsonValue(), fc.dictionary(fc.string(), fc.jsonValue()))), fc.jsonValue()),
    watches: fc.jsonValue(),
    tiles: fc.array(fc.dictionary(fc.string(), fc.jsonValue())),
  }).map((document) => JSON.stringify(document)),
  fc.jsonValue().map((value) => JSON.stringify(value)),
  fc.json().map((text) => text.slice(0, -1)),
  fc.string({ unit: "binary" }),
);
const failure = fc.oneof(
  fc.string().map((rest) => `Failed to read data: ${rest}`),
  fc.string().map((rest) => `Failed to get app data directory: ${rest}`),
  fc.anything(),
);
const keepAnswer = fc.oneof(
  fc.option(fc.string()).map((name): Answer => ({ ok: name })),
  fc.oneof(fc.string(), fc.anything()).map((why): Answer => ({ failure: why })),
);

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("loading the stored document, for any answer of the host", () => {
  it("uses a stored JSON object as records and keeps everything else before saving", async () => {
    await fc.assert(
      fc.asyncProperty(storedText, keepAnswer, async (text, keep) => {
        host({ ok: text }, keep);
        const loaded = await loadStoredDocument();
        let parsed: unknown = undefined;
        try {
          parsed = JSON.parse(text);
        } catch {
          // not JSON: it must be kept
        }
        if (isObject(parsed)) {
          expect(kept()).toBe(0);
          expect(loaded.saves).toBe("open");
          expect(loaded.notice).toBeNull();
          for (const list of [loaded.stored!.feeds, loaded.stored!.watches, loaded.stored!.tiles]) {
            expect(list.every(isObject)).toBe(true);
          }
          return;
        }
        expect(kept()).toBe(1);
        expect(loaded.stored).toBeNull();
        if ("ok" in keep) {
          expect(loaded).toEqual({ stored: null, saves: "open", notice: keptNotice(keep.ok as string | null) });
        } else {
          expect(loaded).toEqual({ stored: null, saves: "shut", notice: keepFailedNotice(keep.failure) });
        }
      }),
    );
  });

  it("keeps the file only when the failure says it could not be read", async () => {
    await fc.assert(
      fc.asyncProperty(failure, keepAnswer, async (why, keep) => {
        host({ failure: why }, keep);
        const loaded = await loadStoredDocument();
        const unreadable = typeof why === "string" && why.startsWith("Failed to read data: ");
        expect(kept()).toBe(unreadable ? 1 : 0);
        expect(loaded.stored).toBeNull();
        // Saves stay shut only when an unreadable file could not be kept.
        expect(loaded.saves).toBe(unreadable && "failure" in keep ? "shut" : "open");
      }),
    );
  });
});
