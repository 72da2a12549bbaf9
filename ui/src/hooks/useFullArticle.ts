import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../host";
import { failureText } from "../model/failureText";
import { readFetchedPage } from "../model/fetchedPage";
import type { FullArticle } from "../model/fullArticle";
import { articleFromKept, keptArticle } from "../model/keptArticle";
import { reduceArticle } from "../model/reduceArticle";
import type { EntryRef } from "../model/storedEntries";
import type { EntryStorePort } from "./entryStorePort";
import { useEntryStore } from "./useEntryState";

/** Where an entry's full article stands. */
export type ArticleState =
  | { state: "idle" }
  | { state: "loading" }
  /** A large page is being reduced; the page's thread is held meanwhile. */
  | { state: "reducing" }
  | { state: "shown"; article: FullArticle }
  /** The page does not read as an article. */
  | { state: "unreduced" }
  /** The page could not be fetched: the host's line saying why. */
  | { state: "failed"; error: string };

const IDLE: ArticleState = { state: "idle" };
const LOADING: ArticleState = { state: "loading" };
const REDUCING: ArticleState = { state: "reducing" };
const UNREDUCED: ArticleState = { state: "unreduced" };

/** Pages up to about this many characters reduce without holding a frame
 *  much; a larger one says so first. */
const LARGE_PAGE = 1_000_000;

/** Resolves once the page has drawn what was set before: the next frame,
 *  then the task after it. */
function afterNextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

/**
 * The entry's article: the one kept with it, shown at once and offline too,
 * else its link fetched by the host, reduced here and kept for next time
 * (a store that refuses has said so through its notice). Never rejects.
 */
async function obtainArticle(
  port: EntryStorePort,
  entry: EntryRef,
  link: string,
  onReducing: () => void,
): Promise<ArticleState> {
  const kept = await port.loadArticle(entry).catch(() => null);
  if (kept) return { state: "shown", article: await articleFromKept(kept, link) };
  let answer: unknown;
  try {
    answer = await invoke("fetch_article", { url: link });
  } catch (failure) {
    return { state: "failed", error: failureText(failure) };
  }
  const page = readFetchedPage(answer, link);
  if (page.html.length > LARGE_PAGE) {
    onReducing();
    await afterNextFrame();
  }
  // A page that trips the reducer up is as unreadable as one it refuses.
  const article = await reduceArticle(page.html, page.finalUrl).catch(() => null);
  if (!article) return UNREDUCED;
  port.storeArticle(entry, keptArticle(article)).catch(() => {});
  return { state: "shown", article };
}

export interface FullArticleView {
  /** Whether the preview shows the full article rather than the summary. */
  shown: boolean;
  article: ArticleState;
  /** Switches between the summary and the full article, loading it the
   *  first time (and again after a failure). */
  toggle: () => void;
}

/**
 * The full article of the entry `link` leads to, for the preview: loaded
 * only when asked for, or at once when `startShown` (a tile set to open
 * entries as full articles). An entry without a link has none.
 */
export function useFullArticle(entry: EntryRef, link: string, startShown: boolean): FullArticleView {
  const { port } = useEntryStore();
  const [shown, setShown] = useState(startShown && link !== "");
  const [article, setArticle] = useState<ArticleState>(shown ? LOADING : IDLE);
  // The one load under way or done; cleared by a failure, so asking again
  // tries again. Kept across StrictMode's second effect run.
  const job = useRef<Promise<void> | null>(null);
  const { feedId, key } = entry;

  const load = useCallback(() => {
    if (job.current || !link) return;
    job.current = obtainArticle(port, { feedId, key }, link, () => setArticle(REDUCING)).then((outcome) => {
      if (outcome.state !== "shown") job.current = null;
      setArticle(outcome);
    });
  }, [port, feedId, key, link]);

  // Loads at once for a tile set to full articles; LOADING was the start.
  const [loadsAtOnce] = useState(shown);
  useEffect(() => {
    if (loadsAtOnce) load();
  }, [loadsAtOnce, load]);

  const toggle = useCallback(() => {
    if (!link) return;
    if (shown) {
      setShown(false);
      return;
    }
    setShown(true);
    if (!job.current) {
      setArticle(LOADING);
      load();
    }
  }, [link, shown, load]);

  return { shown, article, toggle };
}
