#include "feeds/xml_parser.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "common/ascii.h"

namespace tavrin::feeds {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The text goes to expat in one call (only texts beyond int's range are
// split): after every call expat walks the bytes it consumed to update its
// line and column count, which for small slices costs as much as a second
// tokenizing pass. Expat copies the text either way.
constexpr std::size_t kSliceSize = std::numeric_limits<int>::max();

// Feeds generated from templates often start with a blank line before the
// XML declaration, which strict XML refuses although the document is sound.
std::string_view skip_space_before_declaration(std::string_view text) {
  const std::string_view trimmed = common::trim_start(text, common::kSpaceTabCrLf);
  return trimmed.starts_with("<?xml") ? trimmed : text;
}

// Splits "prefix:local"; the prefix is empty when there is no colon.
std::pair<std::string_view, std::string_view> split_qualified(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == name.size()) {
    return {{}, name};
  }
  return {name.substr(0, colon), name.substr(colon + 1)};
}

}  // namespace

bool is_namespace_declaration(std::string_view qualified_name) {
  return qualified_name == "xmlns" || qualified_name.starts_with("xmlns:");
}

XmlParser::XmlParser(XmlHandler& handler) : handler_(handler), parser_(XML_ParserCreate("UTF-8")) {
  if (parser_ == nullptr) return;  // parse() reports it
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &XmlParser::on_start, &XmlParser::on_end);
  // No external entity handler is installed either, so external entities
  // are never fetched; this also keeps the external DTD subset unread.
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlParser::~XmlParser() {
  if (parser_ != nullptr) XML_ParserFree(parser_);
}

std::expected<void, std::string> XmlParser::parse(std::string_view text) {
  if (parser_ == nullptr) return std::unexpected(std::string("out of memory"));
  text = skip_space_before_declaration(text);
  for (;;) {
    const std::size_t size = std::min(text.size(), kSliceSize);
    const bool last = size == text.size();
    if (XML_Parse(parser_, text.data(), static_cast<int>(size), last) != XML_STATUS_OK) {
      const XML_Error code = XML_GetErrorCode(parser_);
      if (out_of_memory_) return std::unexpected(std::string("out of memory"));
      if (code == XML_ERROR_ABORTED) return std::unexpected(std::string("stopped by the reader"));
      return std::unexpected(std::string(XML_ErrorString(code)) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                             std::to_string(XML_GetCurrentColumnNumber(parser_)));
    }
    if (last) return {};
    text.remove_prefix(size);
  }
}

void XmlParser::want_text(bool wanted) {
  XML_SetCharacterDataHandler(parser_, wanted ? &XmlParser::on_text : nullptr);
}

void XmlParser::stop() {
  XML_StopParser(parser_, XML_FALSE);
}

// The handlers run inside expat's C frames: an exception must not cross
// them, so running out of memory stops the parse and parse() reports it.
void XmlParser::on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
  auto* parser = static_cast<XmlParser*>(self);
  try {
    parser->scopes_.push_back(parser->bindings_.size());
    parser->declare(attributes);
    parser->handler_.on_start(parser->element_name(name), attributes);
  } catch (const std::exception&) {
    parser->fail_out_of_memory();
  }
}

void XmlParser::on_end(void* self, const XML_Char* name) {
  auto* parser = static_cast<XmlParser*>(self);
  try {
    parser->handler_.on_end(parser->element_name(name));
  } catch (const std::exception&) {
    parser->fail_out_of_memory();
  }
  if (!parser->scopes_.empty()) {
    parser->bindings_.resize(parser->scopes_.back());
    parser->scopes_.pop_back();
  }
}

void XmlParser::on_text(void* self, const XML_Char* text, int length) {
  auto* parser = static_cast<XmlParser*>(self);
  try {
    parser->handler_.on_text({text, static_cast<std::size_t>(length)});
  } catch (const std::exception&) {
    parser->fail_out_of_memory();
  }
}

void XmlParser::fail_out_of_memory() {
  out_of_memory_ = true;
  stop();
}

void XmlParser::declare(const XML_Char** attributes) {
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
    const std::string_view name = a[0];
    if (name == "xmlns") {
      bindings_.push_back({std::string(), std::string(a[1])});
    } else if (name.starts_with("xmlns:") && name.size() > 6) {
      bindings_.push_back({std::string(name.substr(6)), std::string(a[1])});
    }
  }
}

XmlName XmlParser::element_name(const XML_Char* qualified) const {
  const auto [prefix, local] = split_qualified(qualified);
  return resolve(prefix, local, /*use_default=*/true);
}

XmlName XmlParser::attribute_name(const XML_Char* qualified) const {
  const auto [prefix, local] = split_qualified(qualified);
  return resolve(prefix, local, /*use_default=*/false);
}

XmlName XmlParser::resolve(std::string_view prefix, std::string_view local,
                           bool use_default) const {
  if (prefix.empty() && !use_default) return {{}, local, {}};
  if (prefix == "xml") return {kXmlNamespace, local, prefix};
  for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
    if (binding->prefix != prefix) continue;
    // xmlns:p="" is no binding in XML 1.0; p stays as unknown as undeclared.
    if (binding->ns.empty() && !prefix.empty()) break;
    return {binding->ns, local, prefix};
  }
  if (prefix.empty()) return {{}, local, {}};
  return {{}, local, prefix, /*unbound=*/true};
}

void trim_xml_space(std::string& text) {
  // In place: the text is often an entry's whole content.
  const std::string_view kept = common::trim(text, common::kSpaceTabCrLf);
  const std::size_t begin = static_cast<std::size_t>(kept.data() - text.data());
  text.resize(begin + kept.size());
  text.erase(0, begin);
}

}  // namespace tavrin::feeds
