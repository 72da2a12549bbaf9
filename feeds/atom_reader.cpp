#include "feeds/atom_reader.h"

#include <array>

#include "feeds/xml_parser.h"

namespace tavrin::feeds {
namespace {

constexpr std::string_view kAtomNamespace = "http://www.w3.org/2005/Atom";
constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

bool is_atom_element(const XmlName& name, std::string_view local) {
  return name.local == local && name.ns == kAtomNamespace;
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
  if (name.ns != kXhtmlNamespace) return false;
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

class AtomReader {
 public:
  AtomReader() : parser_(/*with_prefixes=*/true) {
    XML_Parser parser = parser_.get();
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &AtomReader::on_start, &AtomReader::on_end);
  }

  std::expected<std::vector<AtomEntry>, std::string> read(std::string_view text) {
    auto parsed = parser_.parse(text);
    if (!failure_.empty()) return std::unexpected(failure_);
    if (!parsed) return std::unexpected(parsed.error());
    return std::move(entries_);
  }

 private:
  // What a captured element's text becomes.
  enum class Field { kTitle, kSummary, kContent, kAuthorName, kUpdated, kPublished };

  static void on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<AtomReader*>(self)->start(name, attributes);
  }
  static void on_end(void* self, const XML_Char* name) {
    static_cast<AtomReader*>(self)->end(name);
  }
  // Installed only while a value is captured.
  static void on_text(void* self, const XML_Char* text, int length) {
    auto* reader = static_cast<AtomReader*>(self);
    if (reader->xhtml_) {
      append_escaped(reader->text_, {text, static_cast<std::size_t>(length)}, false);
    } else if (reader->depth_ == reader->capture_depth_) {
      reader->text_.append(text, length);
    }
  }

  void start(const XML_Char* raw_name, const XML_Char** attributes) {
    ++depth_;
    if (capture_depth_ != 0) {
      if (xhtml_) write_start_tag(split_name(raw_name), attributes);
      return;
    }
    const XmlName name = split_name(raw_name);
    if (depth_ == 1) {
      if (!is_atom_element(name, "feed")) fail("the root element is not an Atom feed");
    } else if (depth_ == 2) {
      if (is_atom_element(name, "entry")) {
        entry_ = &entries_.emplace_back();
        title_seen_ = false;
        updated_seen_ = false;
      }
    } else if (entry_ != nullptr && depth_ == 3) {
      start_entry_child(name, attributes);
    } else if (in_author_ && depth_ == 4 && is_atom_element(name, "name")) {
      capture(Field::kAuthorName, false);
    }
  }

  void end(const XML_Char* raw_name) {
    if (depth_ == capture_depth_) {
      finish_capture();
    } else if (capture_depth_ != 0) {
      if (xhtml_) write_end_tag(split_name(raw_name));
    } else if (depth_ == 3) {
      in_author_ = false;
    } else if (depth_ == 2) {
      entry_ = nullptr;
    }
    --depth_;
  }

  void start_entry_child(const XmlName& name, const XML_Char** attributes) {
    if (name.ns != kAtomNamespace) return;
    if (name.local == "title") {
      capture(Field::kTitle, is_xhtml(attributes));
    } else if (name.local == "link") {
      AtomLink& link = entry_->links.emplace_back();
      if (const XML_Char* href = attribute(attributes, "href")) link.href.emplace(href);
      if (const XML_Char* type = attribute(attributes, "type")) link.type.emplace(type);
    } else if (name.local == "summary") {
      capture(Field::kSummary, is_xhtml(attributes));
    } else if (name.local == "content") {
      // Content given by reference (src) has no text value here.
      if (attribute(attributes, "src") == nullptr) capture(Field::kContent, is_xhtml(attributes));
    } else if (name.local == "author") {
      entry_->author_names.emplace_back();
      in_author_ = true;
    } else if (name.local == "updated") {
      capture(Field::kUpdated, false);
    } else if (name.local == "published") {
      capture(Field::kPublished, false);
    }
  }

  static bool is_xhtml(const XML_Char** attributes) {
    const XML_Char* type = attribute(attributes, "type");
    return type != nullptr && std::string_view(type) == "xhtml";
  }

  void capture(Field field, bool xhtml) {
    field_ = field;
    xhtml_ = xhtml;
    capture_depth_ = depth_;
    // Text is only reported while something is captured: most of a feed is
    // text nobody reads.
    XML_SetCharacterDataHandler(parser_.get(), &AtomReader::on_text);
    wrapper_depth_ = 0;
    first_child_seen_ = false;
    text_.clear();
  }

  void finish_capture() {
    trim_xml_space(text_);
    capture_depth_ = 0;
    XML_SetCharacterDataHandler(parser_.get(), nullptr);
    xhtml_ = false;
    switch (field_) {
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
      text_.push_back(' ');
      append_name(text_, split_name(a[0]));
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
    XML_StopParser(parser_.get(), XML_FALSE);
  }

  XmlParser parser_;
  std::string failure_;  // set when the document is rejected although well-formed so far
  int depth_ = 0;        // of the innermost open element; the root is 1
  std::vector<AtomEntry> entries_;
  AtomEntry* entry_ = nullptr;  // the open entry, or none
  bool title_seen_ = false;
  bool updated_seen_ = false;
  bool in_author_ = false;  // inside an author of the open entry
  Field field_ = Field::kTitle;
  bool xhtml_ = false;             // the captured element holds markup to keep
  int capture_depth_ = 0;          // depth of the captured element; 0 when none
  int wrapper_depth_ = 0;          // depth of the XHTML div being dropped; 0 when none
  bool first_child_seen_ = false;  // of the captured XHTML value
  std::string text_;               // the captured value so far
};

}  // namespace

std::expected<std::vector<AtomEntry>, std::string> read_atom(std::string_view text) {
  return AtomReader().read(text);
}

}  // namespace tavrin::feeds
