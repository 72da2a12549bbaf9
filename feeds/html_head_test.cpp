/*
 * Tests read_html_head on feed links written in varied HTML spellings, on the declared charset,
 * and on the kHtmlReadLimit cut-off, all against one page address.
 */
#include "feeds/html_head.h"

#include <gtest/gtest.h>

namespace tavrin::feeds {
namespace {

const net::Url kPage = *net::Url::parse("https://example.org/blog/post.html");

constexpr const char* kRss = "application/rss+xml";
constexpr const char* kAtom = "application/atom+xml";

TEST(ReadHtmlHead, FindsFeedLinksInTheHeadInAnySpelling) {
  struct Case {
    const char* name;
    std::string html;
    std::vector<FeedLink> feeds;
  };
  // The repeats case gives /a twice, once relative and once absolute, and only the first is kept.
  // The rejected case covers a wrong rel, a non-feed type, a javascript: href, a missing href and
  // a rel token that merely starts with alternate.
  const Case cases[] = {
      {"double quotes, absolute href",
       R"(<html><head><link rel="alternate" type="application/rss+xml" title="Posts" href="https://example.org/feed.xml"></head></html>)",
       {{"Posts", "https://example.org/feed.xml", kRss}}},
      {"single quotes, token list, upper case, relative href",
       R"(<HTML><HEAD><LINK REL='Alternate Feed' TYPE='Application/Atom+XML; charset=utf-8' HREF='atom.xml' TITLE=' Atom '></HEAD>)",
       {{"Atom", "https://example.org/blog/atom.xml", kAtom}}},
      {"unquoted attributes, no closing tags, root-relative href",
       "<!doctype html><title>x</title><link rel=alternate type=application/rss+xml href=/rss>"
       "<p>text",
       {{"", "https://example.org/rss", kRss}}},
      {"base href decides, itself relative",
       R"(<head><base href="/sub/"><link rel="alternate" type="application/rss+xml" href="feed"></head>)",
       {{"", "https://example.org/sub/feed", kRss}}},
      {"both kinds, repeats dropped, document order",
       R"(<head><link rel=alternate type=application/atom+xml href=/a><link rel=alternate type=application/rss+xml href=/r><link rel=alternate type=application/rss+xml href=https://example.org/a></head>)",
       {{"", "https://example.org/a", kAtom}, {"", "https://example.org/r", kRss}}},
      {"other rels, types and schemes are not feeds",
       R"h(<head><link rel="stylesheet" type="application/rss+xml" href="/s"><link rel="alternate" hreflang="de" type="text/html" href="/de"><link rel="alternate" type="application/rss+xml" href="javascript:alert(1)"><link rel="alternate" type="application/rss+xml"><link rel="alternates" type="application/rss+xml" href="/x"></head>)h",
       {}},
      {"links in the body are not the page's feeds",
       R"(<head></head><body><link rel="alternate" type="application/rss+xml" href="/late"></body>)",
       {}},
      {"no head at all", "just text", {}},
  };
  for (const Case& c : cases) {
    // The trace tags any failure inside this iteration with the case name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_html_head(c.html, kPage).feeds, c.feeds);
  }
}

TEST(ReadHtmlHead, ReadsTheDeclaredCharset) {
  struct Case {
    std::string html;
    std::optional<std::string> charset;
  };
  // The charset comes back as the label written in the page, not as an Encoding, and its case is
  // kept, as ISO-8859-2 shows.
  const Case cases[] = {
      {R"(<head><meta charset="windows-1251"></head>)", "windows-1251"},
      {R"(<head><meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-2"></head>)",
       "ISO-8859-2"},
      {R"(<head><meta name="viewport" content="width=device-width"></head>)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_html_head(c.html, kPage).charset, c.charset) << c.html;
}

TEST(ReadHtmlHead, ReadsOnlyTheStartOfALongPage) {
  const std::string link = R"(<link rel="alternate" type="application/rss+xml" href="/feed">)";
  // padding holds kHtmlReadLimit spaces inside a script, so it alone exceeds the limit: a link
  // before it is read, while a link after it is cut off.
  const std::string padding = "<head><script>" + std::string(kHtmlReadLimit, ' ') + "</script>";
  EXPECT_EQ(read_html_head("<head>" + link + padding, kPage).feeds.size(), 1u);
  EXPECT_TRUE(read_html_head(padding + link, kPage).feeds.empty());
}

}  // namespace
}  // namespace tavrin::feeds
