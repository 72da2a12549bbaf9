#include "feeds/rss_reader.h"

#include <array>

#include "feeds/xml_base.h"
#include "feeds/xml_parser.h"

namespace tavrin::feeds {
namespace {

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kContentNamespace = "http://purl.org/rss/1.0/modules/content/";

// The namespaces RSS's own elements are found in: none (0.91, 0.92, 2.0),
// RSS 1.0, RSS 0.90, and the two that some RSS 2.0 feeds declared.
bool is_rss_namespace(std::string_view ns) {
  static constexpr std::array<std::string_view, 4> kNamespaces = {
      "http://purl.org/rss/1.0/", "http://my.netscape.com/rdf/simple/0.9/",
      "http://backend.userland.com/rss2", "http://blogs.law.harvard.edu/tech/rss"};
  if (ns.empty()) return true;
  for (std::string_view known : kNamespaces) {
    if (ns == known) return true;
  }
  return false;
}

bool is_rss_name(const XmlName& name) {
  return !name.unbound && is_rss_namespace(name.ns);
}

bool is_rss_element(const XmlName& name, std::string_view local) {
  return name.local == local && is_rss_name(name);
}

class RssReader final : public XmlHandler {
 public:
  explicit RssReader(std::string_view document_url) : parser_(*this), base_(document_url) {}

  std::expected<RssChannel, std::string> read(std::string_view text) {
    auto parsed = parser_.parse(text);
    if (!failure_.empty()) return std::unexpected(failure_);
    if (!parsed) return std::unexpected(parsed.error());
    if (!channel_seen_) return std::unexpected(std::string("no channel element"));
    items_.reserve(items_.size() + loose_items_.size());
    for (RssItem& item : loose_items_) items_.push_back(std::move(item));
    return RssChannel{std::move(channel_title_), std::move(items_)};
  }

 private:
  enum class Root { kRss, kRdf };

  // Reported only while a field is captured.
  void on_text(std::string_view text) override {
    if (depth_ == capture_depth_) text_.append(text);
  }

  void on_start(const XmlName& name, const XML_Char** attributes) override {
    ++depth_;
    base_.enter(attributes);
    // Inside a captured element, child elements and their text are skipped.
    if (capture_depth_ != 0) return;
    if (depth_ == 1) {
      if (is_rss_element(name, "rss")) {
        root_ = Root::kRss;
      } else if (!name.unbound && name.ns == kRdfNamespace && name.local == "RDF") {
        root_ = Root::kRdf;
      } else {
        fail("the root element is not rss or rdf:RDF");
      }
    } else if (depth_ == 2) {
      if (!channel_seen_ && is_rss_element(name, "channel")) {
        channel_seen_ = true;
        in_channel_ = true;
      } else if (root_ == Root::kRdf && is_rss_element(name, "item")) {
        open_item(loose_items_);
      }
    } else if (depth_ == 3 && in_channel_ && is_rss_element(name, "item")) {
      open_item(items_);
    } else if (depth_ == 3 && in_channel_ && is_rss_element(name, "title")) {
      capture(channel_title_);
    } else if (item_ != nullptr && depth_ == item_depth_ + 1) {
      start_field(name, attributes);
    }
  }

  void on_end(const XmlName&) override {
    if (depth_ == capture_depth_) {
      finish_capture();
    } else if (item_ != nullptr && depth_ == item_depth_) {
      item_ = nullptr;
    } else if (in_channel_ && depth_ == 2) {
      in_channel_ = false;
    }
    base_.leave();
    --depth_;
  }

  void open_item(std::vector<RssItem>& list) {
    item_ = &list.emplace_back();
    item_depth_ = depth_;
  }

  void start_field(const XmlName& name, const XML_Char** attributes) {
    // content:encoded is read even when the feed forgot to declare the
    // prefix; every other undeclared extension is ignored.
    if ((name.ns == kContentNamespace && !name.unbound) ||
        (name.unbound && name.prefix == "content")) {
      if (name.local == "encoded") capture(item_->content_encoded);
      return;
    }
    if (!is_rss_name(name)) return;
    if (name.local == "title") {
      capture(item_->title);
    } else if (name.local == "link") {
      capture(item_->link);
    } else if (name.local == "description") {
      capture(item_->description);
    } else if (name.local == "author") {
      capture(item_->author);
    } else if (name.local == "pubDate") {
      capture(item_->pub_date);
    } else if (name.local == "enclosure" && !item_->enclosure_url) {
      for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
        if (std::string_view(a[0]) == "url") item_->enclosure_url = base_.resolve(a[1]);
      }
    }
  }

  void capture(std::optional<std::string>& target) {
    if (target) return;  // the first one with text counts
    target_ = &target;
    capture_depth_ = depth_;
    parser_.want_text(true);
    text_.clear();
  }

  void finish_capture() {
    trim_xml_space(text_);
    if (target_ == &item_->link) text_ = base_.resolve(std::move(text_));
    if (!text_.empty()) *target_ = text_;
    capture_depth_ = 0;
    parser_.want_text(false);
    target_ = nullptr;
  }

  void fail(const char* why) {
    failure_ = why;
    parser_.stop();
  }

  XmlParser parser_;
  XmlBase base_;
  std::string failure_;  // set when the document is not RSS although well-formed so far
  Root root_ = Root::kRss;
  bool channel_seen_ = false;
  bool in_channel_ = false;  // inside the first channel
  int depth_ = 0;            // of the innermost open element; the root is 1
  std::optional<std::string> channel_title_;
  std::vector<RssItem> items_;        // the channel's own
  std::vector<RssItem> loose_items_;  // beside the channel (RSS 1.0)
  RssItem* item_ = nullptr;           // the open item, or none
  int item_depth_ = 0;
  std::optional<std::string>* target_ = nullptr;  // the field being captured
  int capture_depth_ = 0;                         // depth of the captured element; 0 when none
  std::string text_;                              // its text so far
};

}  // namespace

std::expected<RssChannel, std::string> read_rss_channel(std::string_view text,
                                                        std::string_view document_url) {
  return RssReader(document_url).read(text);
}

std::expected<std::vector<RssItem>, std::string> read_rss(std::string_view text,
                                                          std::string_view document_url) {
  auto channel = read_rss_channel(text, document_url);
  if (!channel) return std::unexpected(std::move(channel.error()));
  return std::move(channel->items);
}

}  // namespace tavrin::feeds
