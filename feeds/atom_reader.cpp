#include "feeds/atom_reader.h"

#include <array>

#include "feeds/xml_base.h"
#include "feeds/xml_parser.h"
#include "net/text_decoders.h"

namespace tavrin::feeds {
namespace {

constexpr std::string_view kAtomNamespace = "http://www.w3.org/2005/Atom";
constexpr std::string_view kAtom03Namespace = "http://purl.org/atom/ns#";
constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

// Which Atom the root declares. Feeds without a namespace are written by
// hand or by old tools from either version, so they may use both versions'
// element names.
enum class Dialect { kAtom10, kAtom03, kUnnamespaced };

std::optional<Dialect> dialect_of_root(const XmlName& name) {
  if (name.unbound || name.local != "feed") return std::nullopt;
  if (name.ns == kAtomNamespace) return Dialect::kAtom10;
  if (name.ns == kAtom03Namespace) return Dialect::kAtom03;
  if (name.ns.empty()) return Dialect::kUnnamespaced;
  return std::nullopt;
}

std::string_view namespace_of(Dialect dialect) {
  switch (dialect) {
    case Dialect::kAtom10:
      return kAtomNamespace;
    case Dialect::kAtom03:
      return kAtom03Namespace;
    case Dialect::kUnnamespaced:
      return {};
  }
  return {};
}

// Base64 as Atom 0.3's mode="base64" carries it: characters outside the
// alphabet (line breaks, blanks) are skipped, decoding ends at "=".
std::string decode_base64(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  unsigned group = 0;
  int bits = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      value = c - '0' + 52;
    } else if (c == '+') {
      value = 62;
    } else if (c == '/') {
      value = 63;
    } else if (c == '=') {
      break;
    }
    if (value < 0) continue;
    group = (group << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((group >> bits) & 0xFF));
    }
  }
  return bytes;
}

// The unprefixed attribute `name`, or null.
const XML_Char* attribute(const XML_Char** attributes, std::string_view name) {
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
    if (name == a[0]) return a[1];
  }
  return nullptr;
}

// HTML elements that have no end tag.
bool is_void_element(const XmlName& name) {
  static constexpr std::array<std::string_view, 13> kVoid = {
      "area",  "base", "br",   "col",    "embed", "hr", "img",
      "input", "link", "meta", "source", "track", "wbr"};
  if (name.ns != kXhtmlNamespace || name.unbound) return false;
  for (std::string_view local : kVoid) {
    if (name.local == local) return true;
  }
  return false;
}

// Writes a name as markup: XHTML elements by their local name (they are
// HTML to whoever shows them), anything else with the prefix it was written with.
void append_name(std::string& out, const XmlName& name) {
  if (!name.prefix.empty() && name.ns != kXhtmlNamespace) {
    out.append(name.prefix);
    out.push_back(':');
  }
  out.append(name.local);
}

void append_escaped(std::string& out, std::string_view text, bool in_attribute) {
  for (char c : text) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        if (in_attribute) {
          out.append("&quot;");
          break;
        }
        [[fallthrough]];
      default:
        out.push_back(c);
    }
  }
}

class AtomReader final : public XmlHandler {
 public:
  explicit AtomReader(std::string_view document_url) : parser_(*this), base_(document_url) {}

  std::expected<AtomFeed, std::string> read(std::string_view text) {
    auto parsed = parser_.parse(text);
    if (!failure_.empty()) return std::unexpected(failure_);
    if (!parsed) return std::unexpected(parsed.error());
    return AtomFeed{std::move(feed_title_), std::move(entries_)};
  }

 private:
  // What a captured element's text becomes.
  enum class Field { kFeedTitle, kTitle, kSummary, kContent, kAuthorName, kUpdated, kPublished };

  // Reported only while a value is captured.
  void on_text(std::string_view text) override {
    if (xhtml_) {
      append_escaped(text_, text, false);
    } else if (depth_ == capture_depth_) {
      text_.append(text);
    }
  }

  void on_start(const XmlName& name, const XML_Char** attributes) override {
    ++depth_;
    base_.enter(attributes);
    if (capture_depth_ != 0) {
      if (xhtml_) write_start_tag(name, attributes);
      return;
    }
    if (depth_ == 1) {
      if (std::optional<Dialect> dialect = dialect_of_root(name)) {
        dialect_ = *dialect;
      } else {
        fail("the root element is not an Atom feed");
      }
    } else if (depth_ == 2) {
      if (is_atom_element(name, "entry")) {
        entry_ = &entries_.emplace_back();
        title_seen_ = false;
        updated_seen_ = false;
      } else if (is_atom_element(name, "title")) {
        capture(Field::kFeedTitle, attributes);
      }
    } else if (entry_ != nullptr && depth_ == 3) {
      start_entry_child(name, attributes);
    } else if (in_author_ && depth_ == 4 && is_atom_element(name, "name")) {
      capture(Field::kAuthorName, nullptr);
    }
  }

  void on_end(const XmlName& name) override {
    if (depth_ == capture_depth_) {
      finish_capture();
    } else if (capture_depth_ != 0) {
      if (xhtml_) write_end_tag(name);
    } else if (depth_ == 3) {
      in_author_ = false;
    } else if (depth_ == 2) {
      entry_ = nullptr;
    }
    base_.leave();
    --depth_;
  }

  bool is_atom_element(const XmlName& name, std::string_view local) const {
    return name.local == local && !name.unbound && name.ns == namespace_of(dialect_);
  }

  void start_entry_child(const XmlName& name, const XML_Char** attributes) {
    if (name.unbound || name.ns != namespace_of(dialect_)) return;
    const bool atom10 = dialect_ != Dialect::kAtom03;
    const bool atom03 = dialect_ != Dialect::kAtom10;
    if (name.local == "title") {
      capture(Field::kTitle, attributes);
    } else if (name.local == "link") {
      AtomLink& link = entry_->links.emplace_back();
      if (const XML_Char* href = attribute(attributes, "href")) link.href = base_.resolve(href);
      if (const XML_Char* type = attribute(attributes, "type")) link.type.emplace(type);
    } else if (name.local == "summary") {
      capture(Field::kSummary, attributes);
    } else if (name.local == "content") {
      // Content given by reference (src) has no text value here.
      if (attribute(attributes, "src") == nullptr) capture(Field::kContent, attributes);
    } else if (name.local == "author") {
      entry_->author_names.emplace_back();
      in_author_ = true;
    } else if ((atom10 && name.local == "updated") || (atom03 && name.local == "modified")) {
      capture(Field::kUpdated, nullptr);
    } else if ((atom10 && name.local == "published") || (atom03 && name.local == "issued")) {
      capture(Field::kPublished, nullptr);
    }
  }

  // How a text construct's value is written: Atom 1.0 says type="xhtml";
  // Atom 0.3 gives a media type and a mode, inline markup being mode="xml"
  // (its default) with an XHTML type.
  enum class Form { kText, kXhtml, kBase64 };

  Form form_of(const XML_Char** attributes) const {
    if (attributes == nullptr) return Form::kText;
    const XML_Char* type_value = attribute(attributes, "type");
    const std::string_view type = type_value != nullptr ? type_value : "";
    if (type == "xhtml") return Form::kXhtml;
    if (dialect_ == Dialect::kAtom10) return Form::kText;
    const XML_Char* mode_value = attribute(attributes, "mode");
    const std::string_view mode = mode_value != nullptr ? mode_value : "xml";
    if (mode == "base64") return Form::kBase64;
    if (mode == "xml" && type == "application/xhtml+xml") return Form::kXhtml;
    return Form::kText;
  }

  void capture(Field field, const XML_Char** attributes) {
    field_ = field;
    const Form form = form_of(attributes);
    xhtml_ = form == Form::kXhtml;
    base64_ = form == Form::kBase64;
    capture_depth_ = depth_;
    parser_.want_text(true);
    wrapper_depth_ = 0;
    first_child_seen_ = false;
    text_.clear();
  }

  void finish_capture() {
    // Decoded bytes are UTF-8 text by the format's rule; bad sequences
    // become U+FFFD like any other text that reaches the page.
    if (base64_) text_ = net::decode_text(net::Encoding::kUtf8, decode_base64(text_));
    trim_xml_space(text_);
    capture_depth_ = 0;
    parser_.want_text(false);
    xhtml_ = false;
    base64_ = false;
    switch (field_) {
      case Field::kFeedTitle:
        if (feed_title_.empty()) feed_title_ = text_;
        break;
      case Field::kTitle:
        if (!title_seen_ && !text_.empty()) {
          entry_->title = text_;
          title_seen_ = true;
        }
        break;
      case Field::kSummary:
        set_once(entry_->summary);
        break;
      case Field::kContent:
        set_once(entry_->content);
        break;
      case Field::kAuthorName:
        set_once(entry_->author_names.back());
        break;
      case Field::kUpdated:
      case Field::kPublished: {
        if (text_.empty()) break;
        const auto date = parse_feed_date(text_);
        if (!date) {
          fail("an entry date fits none of the known forms");
        } else if (field_ == Field::kUpdated && !updated_seen_) {
          entry_->updated = *date;
          updated_seen_ = true;
        }
        break;
      }
    }
  }

  void set_once(std::optional<std::string>& target) {
    if (!target && !text_.empty()) target = text_;
  }

  // XHTML values keep their markup, except the div that wraps them.
  void write_start_tag(const XmlName& name, const XML_Char** attributes) {
    if (depth_ == capture_depth_ + 1 && !first_child_seen_ && name.ns == kXhtmlNamespace &&
        name.local == "div") {
      wrapper_depth_ = depth_;
      first_child_seen_ = true;
      return;
    }
    first_child_seen_ = true;
    text_.push_back('<');
    append_name(text_, name);
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      if (is_namespace_declaration(a[0])) continue;
      text_.push_back(' ');
      append_name(text_, parser_.attribute_name(a[0]));
      text_.append("=\"");
      append_escaped(text_, a[1], true);
      text_.push_back('"');
    }
    text_.push_back('>');
  }

  void write_end_tag(const XmlName& name) {
    if (depth_ == wrapper_depth_ || is_void_element(name)) return;
    text_.append("</");
    append_name(text_, name);
    text_.push_back('>');
  }

  void fail(const char* why) {
    failure_ = why;
    parser_.stop();
  }

  XmlParser parser_;
  XmlBase base_;
  std::string failure_;     // set when the document is rejected although well-formed so far
  int depth_ = 0;           // of the innermost open element; the root is 1
  std::string feed_title_;  // the first non-empty one
  std::vector<AtomEntry> entries_;
  AtomEntry* entry_ = nullptr;  // the open entry, or none
  bool title_seen_ = false;
  bool updated_seen_ = false;
  bool in_author_ = false;  // inside an author of the open entry
  Field field_ = Field::kTitle;
  Dialect dialect_ = Dialect::kAtom10;
  bool xhtml_ = false;             // the captured element holds markup to keep
  bool base64_ = false;            // the captured element's text is base64
  int capture_depth_ = 0;          // depth of the captured element; 0 when none
  int wrapper_depth_ = 0;          // depth of the XHTML div being dropped; 0 when none
  bool first_child_seen_ = false;  // of the captured XHTML value
  std::string text_;               // the captured value so far
};

}  // namespace

std::expected<AtomFeed, std::string> read_atom_feed(std::string_view text,
                                                  std::string_view document_url) {
  return AtomReader(document_url).read(text);
}

std::expected<std::vector<AtomEntry>, std::string> read_atom(std::string_view text,
                                                             std::string_view document_url) {
  auto feed = read_atom_feed(text, document_url);
  if (!feed) return std::unexpected(std::move(feed.error()));
  return std::move(feed->entries);
}

}  // namespace tavrin::feeds
