#pragma once

#include <expat.h>

#include <expected>
#include <string>
#include <string_view>

namespace tavrin::feeds {

// An element or attribute name as the namespace-aware parser reports it.
// `ns` is empty for names outside any namespace; `prefix` is empty unless the
// parser was asked for prefixes and the name was written with one.
struct XmlName {
  std::string_view ns;
  std::string_view local;
  std::string_view prefix;
};

XmlName split_name(const XML_Char* name);

// An expat parser configured for feed documents from anywhere on the web:
// namespace-aware, input always read as UTF-8 (the text was decoded before it
// got here, so an encoding declaration in it no longer describes the bytes),
// no external entity or DTD is ever loaded, and expat's entity-amplification
// limits stay on so an entity bomb fails early with bounded memory.
//
// The owner installs its handlers on get() with itself as user data, then
// calls parse() once. Handlers may stop the parse with XML_StopParser.
class XmlParser {
 public:
  // `with_prefixes` makes names carry the prefix they were written with.
  explicit XmlParser(bool with_prefixes = false);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  XML_Parser get() const { return parser_; }

  // Parses the whole document. The error describes the first syntax error
  // with its position, or says that a handler stopped the parse.
  std::expected<void, std::string> parse(std::string_view text);

 private:
  XML_Parser parser_;
};

// Removes XML white space (space, tab, CR, LF) from both ends of `text`.
void trim_xml_space(std::string& text);

}  // namespace tavrin::feeds
