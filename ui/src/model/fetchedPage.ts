// fetch_article's answer: an entry's linked page, fetched by the host for
// the full article. No React.

export interface FetchedPage {
  /** The page decoded to UTF-8. */
  html: string;
  /** The address that answered after redirects: the base of the page's
   *  relative addresses. */
  finalUrl: string;
}

/** The answer read tolerantly: HTML that is no text reads as none (and so
 *  as no article), an address that is none as the one asked for. */
export function readFetchedPage(answer: unknown, requested: string): FetchedPage {
  const fields = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>) : {};
  return {
    html: typeof fields.html === "string" ? fields.html : "",
    finalUrl: typeof fields.finalUrl === "string" && URL.canParse(fields.finalUrl) ? fields.finalUrl : requested,
  };
}
