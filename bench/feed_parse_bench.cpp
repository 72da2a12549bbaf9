// Parse-and-map throughput of the feed readers on two generated 5 MB feeds,
// next to a bare expat pass over the same bytes (the speed limit: tokenizing
// with no handlers at all). The last line adds the body decoding that
// precedes the reading in fetch_rss_feed (UTF-8 validation here).
//
// Times are CPU time of the benchmark thread, best of several rounds.
// Usage: feed_parse_bench [rounds]   (default 15)

#include <expat.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "feeds/atom_reader.h"
#include "feeds/feed_document.h"
#include "feeds/feed_item.h"
#include "feeds/feed_item_json.h"
#include "feeds/rss_reader.h"
#include "host/platform/system_random.h"
#include "net/charset.h"

namespace {

using namespace tavrin::feeds;

// Each generator appends whole items until the text reaches this size, so a feed ends a little
// above 5 MiB: at most one item plus the closing tags.
constexpr std::size_t kTargetSize = 5 * 1024 * 1024;

// An article body as feeds carry it: a few paragraphs of HTML with links,
// emphasis and a picture.
std::string article_html(int n) {
  // Uses the entities &amp; and &mdash;. expat would reject &mdash; in bare XML, so every caller
  // wraps this text: RSS puts it in CDATA and Atom passes it through escape_xml, which turns it
  // into &amp;mdash;.
  std::string html;
  for (int p = 0; p < 3; ++p) {
    html += "<p>Paragraph " + std::to_string(p) + " of story " + std::to_string(n) +
            ": the council met on Tuesday to <em>discuss</em> the budget, and "
            "<a href=\"https://news.example.org/story/" +
            std::to_string(n) + "?ref=feed&amp;p=" + std::to_string(p) +
            "\">read more</a> about what was decided &mdash; including the new park.</p>";
  }
  html += "<img src=\"https://cdn.example.org/img/" + std::to_string(n) + ".jpg\" alt=\"\"/>";
  return html;
}

// Escapes only <, > and &, which is enough for element text; quotes stay as they are, so the
// result is not fit for attribute values. For example, "<p>" becomes "&lt;p&gt;".
std::string escape_xml(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string rss_feed() {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<rss version=\"2.0\" xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\n"
      "<channel>\n<title>Example News</title>\n<link>https://news.example.org/</link>\n"
      "<description>Everything that happened</description>\n"
      "<atom:link href=\"https://news.example.org/feed\" rel=\"self\" "
      "type=\"application/rss+xml\"/>\n";
  // The size is checked before each item is appended, so the last item may cross kTargetSize.
  for (int n = 0; feed.size() < kTargetSize; ++n) {
    const std::string id = std::to_string(n);
    // The minute field is 10 + n % 50, which runs from 10 to 59, so every pubDate stays a valid
    // time.
    feed += "<item>\n<title>Council approves budget for the new park, part " + id +
            "</title>\n<link>https://news.example.org/story/" + id +
            "</link>\n<guid isPermaLink=\"false\">story-" + id +
            "</guid>\n<pubDate>Mon, 15 Jan 2024 10:" + std::to_string(10 + n % 50) +
            ":00 +0100</pubDate>\n<dc:creator>Jane Reporter</dc:creator>\n"
            "<author>jane@example.org (Jane Reporter)</author>\n"
            "<category>Local</category><category>Politics</category>\n"
            "<description><![CDATA[<p>The council met on Tuesday to discuss the budget.</p>]]>"
            "</description>\n<content:encoded><![CDATA[" +
            article_html(n) +
            "]]></content:encoded>\n<enclosure url=\"https://cdn.example.org/img/" + id +
            ".jpg\" type=\"image/jpeg\" length=\"12345\"/>\n</item>\n";
  }
  return feed + "</channel>\n</rss>\n";
}

std::string atom_feed() {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<title>Example News</title>\n"
      "<id>urn:example:news</id>\n<updated>2024-01-15T10:30:00Z</updated>\n"
      "<link rel=\"self\" href=\"https://news.example.org/atom\"/>\n";
  // Same growth rule as rss_feed: it checks the size, then appends one whole entry.
  for (int n = 0; feed.size() < kTargetSize; ++n) {
    const std::string id = std::to_string(n);
    feed += "<entry>\n<title type=\"html\">Council approves budget for the new park, part " + id +
            "</title>\n<link rel=\"alternate\" type=\"text/html\" "
            "href=\"https://news.example.org/story/" +
            id +
            "\"/>\n<link rel=\"enclosure\" type=\"image/jpeg\" "
            "href=\"https://cdn.example.org/img/" +
            id + ".jpg\"/>\n<id>urn:example:story:" + id +
            "</id>\n<updated>2024-01-15T10:" + std::to_string(10 + n % 50) +
            ":00+01:00</updated>\n<published>2024-01-15T09:00:00+01:00</published>\n"
            "<author><name>Jane Reporter</name><email>jane@example.org</email></author>\n"
            "<summary type=\"html\">" +
            escape_xml("<p>The council met on Tuesday to discuss the budget.</p>") +
            "</summary>\n<content type=\"html\">" + escape_xml(article_html(n)) +
            "</content>\n</entry>\n";
  }
  return feed + "</feed>\n";
}

// CPU time of the calling thread, so that other work on a busy machine does
// not count against the code measured.
double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the passes in turn, `repetitions` rounds, and keeps each one's best
// time: interleaving spreads disturbances evenly over them.
std::vector<double> best_times(int repetitions, const std::vector<std::function<void()>>& passes) {
  // 1e9 stands in for "not measured yet". If repetitions is zero or less, no pass runs and every
  // best time stays 1e9.
  std::vector<double> best(passes.size(), 1e9);
  for (int round = 0; round < repetitions; ++round) {
    for (std::size_t i = 0; i < passes.size(); ++i) {
      const double start = cpu_seconds();
      // The passes run in the order given. The last one to run in each round is the one whose side
      // effects remain afterwards, such as run's json_size.
      passes[i]();
      best[i] = std::min(best[i], cpu_seconds() - start);
    }
  }
  return best;
}

void bare_expat(const std::string& text) {
  // Namespace processing is on, so expat also resolves the content:, dc: and atom: prefixes. No
  // handlers are set, so this pass only tokenizes.
  XML_Parser parser = XML_ParserCreateNS("UTF-8", '\x01');
  // The whole buffer goes in one call with isFinal set, so any error, including unclosed elements,
  // is reported here.
  if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
    std::fprintf(stderr, "bare expat failed: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
    std::exit(1);
  }
  XML_ParserFree(parser);
}

void report(const char* what, const std::string& text, std::size_t items, double seconds,
            double limit_seconds) {
  // MB here is decimal (1e6 bytes), while the feed size target is counted in MiB.
  const double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("  %-27s %8.1f MB/s %10.0f items/s %8.2f ms", what, mb / seconds,
              static_cast<double>(items) / seconds, seconds * 1e3);
  // The percentage is limit time over this time. For example, bare expat at 20 ms and read at 80
  // ms prints 25%.
  if (limit_seconds > 0) std::printf("   %4.0f%% of bare expat", 100 * limit_seconds / seconds);
  std::printf("\n");
}

template <typename Read, typename Map>
void run(const char* name, const std::string& text, int repetitions, Read read, Map map) {
  // This untimed read checks that the text is readable and gives the item count. The timed lambdas
  // below dereference their results without checking, relying on this probe.
  const auto probe = read(text);
  if (!probe) {
    std::fprintf(stderr, "%s: not readable: %s\n", name, probe.error().c_str());
    std::exit(1);
  }
  const std::size_t items = probe->size();
  // Both mapping lambdas write this by reference. whole_command_work runs last in each round, so
  // the printed JSON size comes from that path.
  std::size_t json_size = 0;

  const auto read_and_map = [&] {
    auto entries = read(text);
    std::vector<FeedItem> records;
    records.reserve(entries->size());
    // Every item gets the same fixed feed id, so only the mapping work is measured, not how ids
    // are chosen.
    for (auto& entry : *entries) records.push_back(map(std::move(entry), "feed-1700000000000"));
    json_size = to_json(records).size();
  };
  const auto whole_command_work = [&] {
    // This path calls read_feed_items rather than the Read and Map pair passed in, so it measures
    // the command's own path from decoded text to records.
    const std::string decoded = tavrin::net::decode_body_text("application/xml", text);
    json_size = to_json(*read_feed_items(decoded, "feed-1700000000000",
                                         tavrin::host::fill_from_system_random))
                    .size();
  };
  // The order of this list fixes the indices read below: 0 is bare expat, 1 is read only, 2 is
  // read plus map plus JSON, and 3 adds decoding.
  const auto best = best_times(repetitions, {[&] { bare_expat(text); }, [&] { (void)read(text); },
                                             read_and_map, whole_command_work});
  const double bare = best[0];
  const double read_only = best[1];
  const double full = best[2];
  const double with_decoding = best[3];

  std::printf("%s: %.2f MB, %zu items, %.2f MB of JSON\n", name, text.size() / 1e6, items,
              json_size / 1e6);
  // A limit of 0 makes report skip the percentage, since this row is the limit itself.
  report("bare expat (limit)", text, items, bare, 0);
  report("read", text, items, read_only, bare);
  report("read + map + JSON", text, items, full, bare);
  report("decode + read + map + JSON", text, items, with_decoding, bare);
}

}  // namespace

int main(int argc, char** argv) {
  // The value is not clamped, so 0 or a non-number gives no rounds and the 1e9 placeholder times.
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 15;
  // The generated feed is a temporary bound to run's const reference, so it lives until run
  // returns and each feed is built only once.
  run(
      "RSS 2.0 (CDATA content)", rss_feed(), repetitions,
      [](std::string_view text) { return read_rss(text); },
      [](RssItem item, std::string_view feed_id) {
        // The lambda's parameter types pick which reader's item type run maps; the randomness
        // source is passed on as the command passes it.
        return map_rss_item(std::move(item), feed_id, tavrin::host::fill_from_system_random);
      });
  run(
      "Atom (escaped HTML content)", atom_feed(), repetitions,
      [](std::string_view text) { return read_atom(text); },
      [](AtomEntry entry, std::string_view feed_id) {
        return map_atom_entry(std::move(entry), feed_id, tavrin::host::fill_from_system_random);
      });
  return 0;
}
