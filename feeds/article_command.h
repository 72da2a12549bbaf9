#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "common/reply.h"
#include "feeds/fetch_command.h"

namespace tavrin::feeds {

// The largest page taken as an article: long articles with their markup are
// well under this, and a larger answer is more likely a file than a page.
inline constexpr std::size_t kMaxArticleBytes = 8 << 20;

struct FetchArticleOptions {
  // The feed commands' network settings: client, proxy variables, address
  // classes, test roots and names. Their deadline and size limits are the
  // feeds'; an article has its own below and in kMaxArticleBytes.
  FetchFeedOptions network = {};
  // For the whole request, redirects and body included; the page waits on it.
  std::chrono::milliseconds deadline{std::chrono::seconds(20)};
};

// The fetch_article command: downloads the web page at `url` (an entry's
// link) with the feed commands' client, for the page to reduce to an
// article, and answers {"html": the page as UTF-8 text, "finalUrl": the
// address that answered, after redirects}. Only http and https addresses are
// fetched, only a 2xx answer that is HTML (text/html or
// application/xhtml+xml; without a Content-Type, a body that starts with
// "<") is taken, and a page over kMaxArticleBytes is refused, not cut. The
// text is decoded as browsers decode a page (decode_html); nothing else
// here reads it. Fails with "Failed to create HTTP client: ", "Failed to
// fetch article: " or "Failed to read article content: " and the cause,
// never with the page's text. Returns at once; `reply` follows the rule in
// common/reply.h.
void fetch_article(std::string url, common::Reply reply, const FetchArticleOptions& options = {});

}  // namespace tavrin::feeds
