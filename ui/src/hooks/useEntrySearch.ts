import { useEffect, useState } from "react";
import { failureText } from "../model/failureText";
import { resultCountText } from "../model/searchHits";
import type { SearchHit } from "../model/storedEntries";
import type { EntryStorePort } from "./entryStorePort";

/** How long typing rests before its text is searched. */
export const SEARCH_DELAY_MS = 150;

/** The most hits one search draws. */
export const SEARCH_LIMIT = 50;

export type EntrySearch =
  | { status: "idle" }
  /** The hits of the last answer stay while the next one is awaited. */
  | { status: "searching"; hits: readonly SearchHit[] }
  | { status: "found"; hits: readonly SearchHit[] }
  | { status: "failed"; failure: string };

type Answer = { query: string; hits: SearchHit[] } | { query: string; failure: string };

const IDLE: EntrySearch = { status: "idle" };

/**
 * The store's hits for `text`, searched once typing rests. Only the newest
 * text's answer is shown: an answer that comes after the text changed is
 * dropped, so a slow search cannot overwrite a quicker later one. A blank
 * text searches nothing.
 */
export function useEntrySearch(port: EntryStorePort, text: string): EntrySearch {
  const query = text.trim();
  const [answer, setAnswer] = useState<Answer | null>(null);
  // Cleared text forgets the last answer, so the next search does not show
  // hits of a search the user left.
  if (!query && answer) setAnswer(null);

  useEffect(() => {
    if (!query) return;
    let current = true;
    const timer = setTimeout(() => {
      port.searchEntries(query, SEARCH_LIMIT).then(
        (hits) => {
          if (current) setAnswer({ query, hits });
        },
        (failure: unknown) => {
          if (current) setAnswer({ query, failure: failureText(failure) });
        },
      );
    }, SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [port, query]);

  if (!query) return IDLE;
  if (answer?.query === query) {
    return "failure" in answer ? { status: "failed", failure: answer.failure } : { status: "found", hits: answer.hits };
  }
  return { status: "searching", hits: answer && "hits" in answer ? answer.hits : [] };
}

/** What the search says of itself, shown and announced. */
export function searchStatusText(search: EntrySearch): string {
  switch (search.status) {
    case "idle":
      return "";
    case "searching":
      return "Searching…";
    case "found":
      return search.hits.length === 0 ? "No entries match." : resultCountText(search.hits.length, SEARCH_LIMIT);
    case "failed":
      return search.failure;
  }
}
