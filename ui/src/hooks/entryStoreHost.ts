import { invoke, type HostCommand, type JsonValue } from "../host";
import {
  answerNotice,
  readSavedEntries,
  readStoreStates,
  readStoredArticle,
  readStoredFeeds,
} from "../model/entryStoreAnswers";
import { failureText } from "../model/failureText";
import { readSearchHits } from "../model/searchHits";
import type { EntryRef, StateChange, StoringEntry } from "../model/storedEntries";
import type { EntryStorePort } from "./entryStorePort";

type Args = Record<string, JsonValue>;

const refs = (entries: readonly EntryRef[]): JsonValue => entries.map(({ feedId, key }) => ({ feedId, key }));

// Only the flags a change names go along: the host leaves the others as they are.
function changeArgs({ read, saved }: StateChange): Args {
  return {
    ...(read === undefined ? {} : { read }),
    ...(saved === undefined ? {} : { saved }),
  };
}

/**
 * The entry store the host keeps (docs/entry-store.md), over the page's one
 * bridge. Every answer is read by a tolerant reader; a notice an answer
 * carries goes to `onNotice`, and so does a failure's text (a search's
 * only to its panel), which the call then rejects with.
 */
export function hostEntryStore(onNotice: (text: string) => void): EntryStorePort {
  // A search shows its own failure beside its results; the others have
  // no place of their own to say so.
  async function call(command: HostCommand, args: Args, failureIsNotice = true): Promise<unknown> {
    let answer: unknown;
    try {
      answer = await invoke(command, args);
    } catch (failure) {
      const text = failureText(failure);
      if (failureIsNotice) onNotice(text);
      throw text;
    }
    const notice = answerNotice(answer);
    if (notice !== null) onNotice(notice);
    return answer;
  }

  return {
    async storeEntries(feedId, feedTitle, items) {
      const answer = await call("store_entries", {
        feedId,
        feedTitle,
        items: items.map((item): { [key in keyof StoringEntry]: JsonValue } => ({ ...item })),
      });
      return readStoreStates(
        answer,
        items.map(({ key }) => key),
      );
    },
    async loadEntries(feedIds, limit) {
      return readStoredFeeds(await call("load_entries", { feedIds: [...feedIds], limit, olderToo: false }));
    },
    async searchEntries(query, limit, feedIds) {
      const args: Args = feedIds === undefined ? { query, limit } : { query, limit, feedIds: [...feedIds] };
      return readSearchHits(await call("search_entries", args, false));
    },
    async setEntryState(entries, change) {
      await call("set_entry_state", { entries: refs(entries), ...changeArgs(change) });
    },
    async savedEntries(limit, before) {
      return readSavedEntries(await call("saved_entries", before === undefined ? { limit } : { limit, before }));
    },
    async forgetFeedEntries(feedId) {
      await call("forget_feed_entries", { feedId });
    },
    async storeArticle({ feedId, key }, { html, text }) {
      await call("store_article", { feedId, key, html, text });
    },
    async loadArticle({ feedId, key }) {
      return readStoredArticle(await call("load_article", { feedId, key }));
    },
  };
}
