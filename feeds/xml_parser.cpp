#include "feeds/xml_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tavrin::feeds {
namespace {

// Separates namespace URI, local name and prefix in reported names. It cannot
// occur in XML 1.0 text, so it never clashes with a namespace URI.
constexpr XML_Char kNameSeparator = '\x01';

// The text goes to expat in one call (only texts beyond int's range are
// split): after every call expat walks the bytes it consumed to update its
// line and column count, which for small slices costs as much as a second
// tokenizing pass. Expat copies the text either way.
constexpr std::size_t kSliceSize = std::numeric_limits<int>::max();

bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Feeds generated from templates often start with a blank line before the
// XML declaration, which strict XML refuses although the document is sound.
std::string_view skip_space_before_declaration(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_xml_space(text[start])) ++start;
  return text.substr(start).starts_with("<?xml") ? text.substr(start) : text;
}

}  // namespace

XmlName split_name(const XML_Char* name) {
  const char* first = std::strchr(name, kNameSeparator);
  if (first == nullptr) return {{}, name, {}};
  const char* local = first + 1;
  const char* second = std::strchr(local, kNameSeparator);
  if (second == nullptr) return {{name, first}, local, {}};
  return {{name, first}, {local, second}, second + 1};
}

XmlParser::XmlParser(bool with_prefixes) : parser_(XML_ParserCreateNS("UTF-8", kNameSeparator)) {
  if (parser_ == nullptr) throw std::bad_alloc();
  XML_SetReturnNSTriplet(parser_, with_prefixes ? XML_TRUE : XML_FALSE);
  // No external entity handler is installed either, so external entities
  // are never fetched; this also keeps the external DTD subset unread.
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlParser::~XmlParser() {
  XML_ParserFree(parser_);
}

std::expected<void, std::string> XmlParser::parse(std::string_view text) {
  text = skip_space_before_declaration(text);
  for (;;) {
    const std::size_t size = std::min(text.size(), kSliceSize);
    const bool last = size == text.size();
    if (XML_Parse(parser_, text.data(), static_cast<int>(size), last) != XML_STATUS_OK) {
      const XML_Error code = XML_GetErrorCode(parser_);
      if (code == XML_ERROR_ABORTED) return std::unexpected(std::string("stopped by the reader"));
      return std::unexpected(std::string(XML_ErrorString(code)) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                             std::to_string(XML_GetCurrentColumnNumber(parser_)));
    }
    if (last) return {};
    text.remove_prefix(size);
  }
}

void trim_xml_space(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && is_xml_space(text[end - 1])) --end;
  text.resize(end);
  std::size_t begin = 0;
  while (begin < end && is_xml_space(text[begin])) ++begin;
  text.erase(0, begin);
}

}  // namespace tavrin::feeds
