import { useCallback, useEffect, useId, useMemo, useRef, useState, useSyncExternalStore, type FocusEvent } from "react";
import type { Feed } from "../../model/appData";
import { groupHitsByFeed } from "../../model/searchHits";
import type { EntryFlags, EntryRef, SearchHit, StoredEntry } from "../../model/storedEntries";
import { searchStatusText, useEntrySearch } from "../../hooks/useEntrySearch";
import { useEntryStore, useSetEntryState } from "../../hooks/useEntryState";
import { useOpenLink } from "../../hooks/useOpenLink";
import { useSearchShortcuts } from "../../hooks/useSearchShortcuts";
import EntryPreview from "../EntryPreview";
import SearchField from "./SearchField";
import SearchResults, { focusHit } from "./SearchResults";

export interface EntrySearchProps {
  /** The page's feeds: a group is headed by its feed's name here, and a
   *  preview reads the feed's address for the entry's relative links. */
  feeds: readonly Feed[];
}

const NO_HITS: readonly SearchHit[] = [];

const ref = ({ feedId, key }: StoredEntry): EntryRef[] => [{ feedId, key }];

// A stored entry of a removed feed still previews, under the name the store kept.
function previewFeed(feeds: readonly Feed[], entry: StoredEntry): Feed {
  return feeds.find((feed) => feed.id === entry.feedId) ?? { id: entry.feedId, title: entry.feedTitle, url: "" };
}

/**
 * Search over every stored entry, from the header: the field, and the
 * results under it as the user types. The results close on Escape (which
 * also clears the field and puts focus back where it was before the search),
 * and when focus or a click goes elsewhere on the page, keeping the text.
 */
export default function EntrySearch({ feeds }: EntrySearchProps) {
  const { port, states } = useEntryStore();
  const setEntryState = useSetEntryState();
  const openLink = useOpenLink();
  const box = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  // Where focus was before it came to the search, for Escape to go back to.
  const cameFrom = useRef<HTMLElement | null>(null);
  const panelId = useId();
  const [text, setText] = useState("");
  const [open, setOpen] = useState(false);
  const [previewed, setPreviewed] = useState<StoredEntry | null>(null);
  const search = useEntrySearch(port, text);
  useSearchShortcuts(field);

  const hits = search.status === "found" || search.status === "searching" ? search.hits : NO_HITS;
  const groups = useMemo(() => groupHitsByFeed(hits, feeds), [hits, feeds]);
  const shown = open && search.status !== "idle";

  // The page's state of an entry (a change made here or in a tile) wins
  // over the one the answer carried.
  const shownStates = useSyncExternalStore(states.subscribe, () => states.state);
  const flagsOf = useCallback(
    (entry: StoredEntry): EntryFlags => shownStates[entry.feedId]?.[entry.key] ?? { read: entry.read, saved: entry.saved },
    [shownStates],
  );
  const openEntry = useCallback(
    (entry: StoredEntry) => {
      setEntryState(ref(entry), { read: true });
      if (entry.link) openLink(entry.link);
    },
    [setEntryState, openLink],
  );
  const previewEntry = (entry: StoredEntry) => {
    setEntryState(ref(entry), { read: true });
    setPreviewed(entry);
  };
  const toggleSaved = (entry: StoredEntry) => setEntryState(ref(entry), { saved: !flagsOf(entry).saved });

  function leave() {
    setText("");
    setOpen(false);
    const back = cameFrom.current;
    cameFrom.current = null;
    if (back?.isConnected && !back.closest("[inert]")) back.focus();
    else if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  }

  // Focus without a source (the window given focus again) keeps the one known.
  function onFieldFocus(event: FocusEvent<HTMLInputElement>) {
    const from = event.relatedTarget;
    if (from instanceof HTMLElement && !box.current?.contains(from)) cameFrom.current = from;
    setOpen(true);
  }

  // Going elsewhere closes the results and keeps the text; there is then
  // nowhere to go back to.
  const close = useCallback(() => {
    setOpen(false);
    cameFrom.current = null;
  }, []);

  // Focus going elsewhere on the page closes the results; the preview
  // opened from them keeps them, so focus can come back to its hit.
  function onBlur(event: FocusEvent) {
    const to = event.relatedTarget;
    if (!previewed && to instanceof Node && !box.current?.contains(to)) close();
  }

  useEffect(() => {
    if (!shown || previewed) return;
    const onPress = (event: PointerEvent) => {
      if (!(event.target instanceof Node && box.current?.contains(event.target))) close();
    };
    document.addEventListener("pointerdown", onPress);
    return () => document.removeEventListener("pointerdown", onPress);
  }, [shown, previewed, close]);

  return (
    <>
      <div ref={box} className="search" role="search" onBlur={onBlur}>
        <SearchField
          ref={field}
          value={text}
          controls={panelId}
          onChange={(value) => {
            setText(value);
            setOpen(true);
          }}
          onFocus={onFieldFocus}
          onArrow={(down) => focusHit(box.current, down ? 0 : -1)}
          onEscape={leave}
        />
        <SearchResults
          id={panelId}
          shown={shown}
          status={searchStatusText(search)}
          groups={groups}
          flagsOf={flagsOf}
          onOpen={openEntry}
          onPreview={previewEntry}
          onToggleSaved={toggleSaved}
          onTop={() => field.current?.focus()}
          onEscape={leave}
        />
      </div>
      {previewed ? (
        <EntryPreview
          item={previewed}
          feed={previewFeed(feeds, previewed)}
          onOpen={() => openEntry(previewed)}
          onClose={() => setPreviewed(null)}
        />
      ) : null}
    </>
  );
}
