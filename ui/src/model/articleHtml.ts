// A full article's HTML made safe to show a few blocks at a time. A page's
// article can hold tens of thousands of elements, which DOMPurify takes some
// microseconds each over: sanitised in one go, an article of long tables
// would hold the page's thread for several frames. Each call has a cost of
// its own too (a document to work in), so blocks go in batches. No React.

import { sanitizeEntryFragment } from "./entryHtml";

/** Hands the page's thread back, so it can draw a frame before going on. */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/** How long the sanitiser works before handing the thread back, in ms. */
const SLICE_MS = 40;

/** Elements in one call to the sanitiser: a few milliseconds' work. */
const BATCH_ELEMENTS = 1500;

// Elements that only hold the article's blocks together.
const WRAPPERS = new Set(["div", "section", "article", "main"]);

function hasText(parent: ParentNode): boolean {
  return Array.from(parent.childNodes).some(
    (node) => node.nodeType === Node.TEXT_NODE && (node.textContent ?? "").trim() !== "",
  );
}

/** Where the article's blocks are: `root`, or the lone wrapper inside it
 *  (Readability puts the article in a div of its own, and pages often put
 *  it in theirs), and the lone wrapper inside that. */
function blocksOf(root: ParentNode): ParentNode {
  let parent = root;
  for (let only = parent.firstElementChild; only; only = parent.firstElementChild) {
    if (parent.childElementCount !== 1 || !WRAPPERS.has(only.localName) || hasText(parent)) break;
    parent = only;
  }
  return parent;
}

/**
 * The article under `root` (nodes of a parsed, inert document, which this
 * takes apart) sanitised as the preview's content is (model/entryHtml.ts),
 * addresses against `base`, as nodes of the page's document: its blocks side
 * by side, without the wrappers around them, so that each block is drawn
 * only when near the view. A batch of blocks at a time, handing the thread
 * back after each slice of work.
 */
export async function sanitizeArticle(root: ParentNode, base: string): Promise<DocumentFragment> {
  const article = document.createDocumentFragment();
  const parent = blocksOf(root);
  const owner = root.ownerDocument ?? (root as Document);
  let sliceStart = performance.now();
  while (parent.firstChild) {
    const batch = owner.createDocumentFragment();
    let elements = 0;
    while (parent.firstChild && elements < BATCH_ELEMENTS) {
      const block = parent.firstChild;
      if (block.nodeType === Node.ELEMENT_NODE) elements += 1 + (block as Element).getElementsByTagName("*").length;
      batch.append(block);
    }
    const clean = sanitizeEntryFragment(batch, base);
    if (clean) article.append(clean);
    if (performance.now() - sliceStart > SLICE_MS) {
      await nextTask();
      sliceStart = performance.now();
    }
  }
  return article;
}
