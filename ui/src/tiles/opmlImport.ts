// Turning an OPML file's outlines into new Feed records the way the feed
// form makes them, and into tiles: one combined tile per top-level folder and
// one feed tile per feed outside any folder. Also the result lines the feed
// manager shows. No React.

import { isWebAddress } from "../model/addresses";
import type { AppData, Feed, Tile } from "../model/appData";
import type { OpmlEntry, OpmlFolder } from "../model/opml";
import { freeTileId, memberIds, newCombinedTile, readCombinedTile } from "./combined/record";
import { newFeedTiles } from "./feed/record";
import { plainFeedId } from "./tileListChanges";

/** Feeds that join a combined tile the user already has. */
export interface TileJoin {
  tileId: string;
  feedIds: string[];
}

export interface ImportPlan {
  /** The new feeds, in file order; empty when nothing is new. */
  feeds: Feed[];
  /** The new tiles, in the order the file first names them. */
  tiles: Tile[];
  /** Folders named like an existing combined tile add their feeds to it. */
  joins: TileJoin[];
  /** Outlines that add nothing: their address is subscribed already, or met
   *  before in the file, and has its tile or its place in the folder. */
  alreadyPresent: number;
  /** Outlines whose address is not an http or https URL. */
  notWebAddress: number;
}

function isWebAddressText(url: string): boolean {
  try {
    return isWebAddress(new URL(url));
  } catch {
    return false;
  }
}

const CHARACTER_REFERENCE = /&(#\d+|#x[\da-f]+|[a-z][a-z\d]*);/i;
let entityDecoder: HTMLTextAreaElement | undefined;

// Many exporters escape titles twice, so "Tom &amp;amp; Jerry" or
// "&amp;#8211;" reach us as character references after XML parsing. A
// textarea in a document that is never shown reads them as text only: markup
// in a title stays literal and nothing runs.
function decodeCharacterReferences(value: string): string {
  if (!CHARACTER_REFERENCE.test(value)) return value;
  entityDecoder ??= document.implementation.createHTMLDocument("").createElement("textarea");
  entityDecoder.innerHTML = value;
  return entityDecoder.value;
}

function outlineName(outline: { title: string; text: string }): string {
  return decodeCharacterReferences(outline.title).trim() || decodeCharacterReferences(outline.text).trim();
}

const UNTITLED_FOLDER = "Untitled folder";

function folderName(folder: OpmlFolder): string {
  return outlineName(folder) || UNTITLED_FOLDER;
}

/** A plain tile for a feed, or a combined tile for a folder, in file order. */
type Slot = { feed: Feed } | { folder: string };

/**
 * What importing `entries` adds. Each new web address becomes a Feed as the
 * form makes it (`title` from the outline's title, else its text, else the
 * address; the address trimmed; `refreshInterval` 30); an address already
 * subscribed, or met before in the file, uses that Feed. Feeds in a
 * top-level folder go into one combined tile named by the folder (folders of
 * the same name are one); a combined tile of that name that the user already
 * has takes them instead of a new one. A feed outside any folder gets a feed
 * tile unless it already has one. Ids are "feed-" and a number from `now`
 * upwards that no other feed uses, so 5,000 feeds made in one millisecond
 * still differ; tile ids are free ones likewise.
 */
export function planImport(
  entries: readonly OpmlEntry[],
  existing: Pick<AppData, "feeds" | "tiles">,
  now: number,
): ImportPlan {
  const byUrl = new Map(existing.feeds.map((feed) => [String(feed.url ?? "").trim(), feed]));
  const takenIds = new Set(existing.feeds.map((feed) => feed.id));
  const hasPlainTile = new Set(existing.tiles.map(plainFeedId));
  const plan: ImportPlan = { feeds: [], tiles: [], joins: [], alreadyPresent: 0, notWebAddress: 0 };
  const slots: Slot[] = [];
  const folders = new Map<string, Set<string>>();
  // Known feeds a folder takes: skipped after all if the user's combined
  // tile of that name holds them already.
  const knownInFolders = new Map<string, string[]>();
  let next = now;
  for (const entry of entries) {
    const url = entry.xmlUrl.trim();
    if (!isWebAddressText(url)) {
      plan.notWebAddress++;
      continue;
    }
    let feed = byUrl.get(url);
    const known = feed !== undefined;
    if (!feed) {
      while (takenIds.has(`feed-${next}`)) next++;
      feed = { id: `feed-${next++}`, title: outlineName(entry) || url, url, refreshInterval: 30 };
      takenIds.add(feed.id);
      byUrl.set(url, feed);
      plan.feeds.push(feed);
    }
    if (entry.folder) {
      const name = folderName(entry.folder);
      let members = folders.get(name);
      if (!members) {
        members = new Set();
        folders.set(name, members);
        slots.push({ folder: name });
      }
      if (members.has(feed.id)) {
        plan.alreadyPresent++;
      } else {
        members.add(feed.id);
        const knownHere = knownInFolders.get(name);
        if (known && knownHere) knownHere.push(feed.id);
        else if (known) knownInFolders.set(name, [feed.id]);
      }
    } else if (!hasPlainTile.has(feed.id)) {
      hasPlainTile.add(feed.id);
      slots.push({ feed });
    } else {
      plan.alreadyPresent++;
    }
  }

  const plainFeeds = slots.flatMap((slot) => ("feed" in slot ? [slot.feed] : []));
  const plainTiles = newFeedTiles(plainFeeds, existing.tiles);
  const tileOf = new Map(plainFeeds.map((feed, index) => [feed.id, plainTiles[index]]));
  const tiles = [...existing.tiles, ...plainTiles];
  for (const slot of slots) {
    if ("feed" in slot) {
      plan.tiles.push(tileOf.get(slot.feed.id) as Tile);
      continue;
    }
    const ids = [...(folders.get(slot.folder) ?? [])];
    const same = existing.tiles.flatMap((tile) => readCombinedTile(tile) ?? []).find(
      (combined) => combined.name.trim() === slot.folder,
    );
    if (same) {
      const members = new Set(same.feedIds);
      const joining = ids.filter((id) => !members.has(id));
      if (joining.length > 0) plan.joins.push({ tileId: same.tile.id, feedIds: joining });
      const known = knownInFolders.get(slot.folder) ?? [];
      plan.alreadyPresent += known.filter((id) => members.has(id)).length;
    } else {
      const tile = newCombinedTile(freeTileId(tiles, now), slot.folder, ids);
      tiles.push(tile);
      plan.tiles.push(tile);
    }
  }
  return plan;
}

/** Whether the plan changes anything at all. */
export function importChanges(plan: ImportPlan): boolean {
  return plan.feeds.length > 0 || plan.tiles.length > 0 || plan.joins.length > 0;
}

/** The document with the plan's feeds and tiles added, and its joins made. */
export function applyImport(data: AppData, plan: ImportPlan): AppData {
  const joins = new Map(plan.joins.map((join) => [join.tileId, join.feedIds]));
  const tiles = data.tiles.map((tile) => {
    const joining = joins.get(tile.id);
    if (!joining || !readCombinedTile(tile)) return tile;
    return { ...tile, feedIds: [...new Set([...memberIds(tile), ...joining])] };
  });
  return { ...data, feeds: [...data.feeds, ...plan.feeds], tiles: [...tiles, ...plan.tiles] };
}

export const NOT_OPML_TEXT = "This file is not an OPML subscription list";
export const NO_FEEDS_TEXT = "No feeds found in this file";

function feedCount(count: number): string {
  return count === 1 ? "1 feed" : `${count} feeds`;
}

function tileCount(count: number): string {
  return count === 1 ? "1 tile" : `${count} tiles`;
}

/** For example "Imported 12 feeds into 3 tiles; skipped 3 already present,
 *  1 not a web address". The tiles are the new ones and those joined. */
export function importResultText(plan: ImportPlan): string {
  const { feeds, tiles, joins, alreadyPresent, notWebAddress } = plan;
  const skipped: string[] = [];
  if (alreadyPresent > 0) skipped.push(`${alreadyPresent} already present`);
  if (notWebAddress > 0) skipped.push(`${notWebAddress} not a web address`);
  const imported = `Imported ${feedCount(feeds.length)} into ${tileCount(tiles.length + joins.length)}`;
  return skipped.length > 0 ? `${imported}; skipped ${skipped.join(", ")}` : imported;
}

export function exportResultText(count: number, path: string): string {
  return `Exported ${feedCount(count)} to ${path}`;
}
