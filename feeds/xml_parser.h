#pragma once

#include <expat.h>

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::feeds {

// An element or attribute name with its namespace resolved. `ns` is empty for
// names outside any namespace. `unbound` marks a name written with a prefix
// that no enclosing element declared: such a name belongs to no namespace a
// reader knows, so it never matches one of their elements by accident.
// The views stay valid only during the handler call that receives them.
struct XmlName {
  std::string_view ns;
  std::string_view local;
  std::string_view prefix;
  bool unbound = false;
};

// Receives a document's events in order. Attributes come as expat gives
// them: qualified names and values alternating, ending in a null; namespace
// declarations (xmlns, xmlns:p) are among them.
class XmlHandler {
 public:
  virtual void on_start(const XmlName& name, const XML_Char** attributes) = 0;
  virtual void on_end(const XmlName& name) = 0;
  // Called only while text is wanted (XmlParser::want_text).
  virtual void on_text(std::string_view text) = 0;

 protected:
  ~XmlHandler() = default;
};

// An expat parser configured for feed documents from anywhere on the web:
// input always read as UTF-8 (the text was decoded before it got here, so an
// encoding declaration in it no longer describes the bytes), no external
// entity or DTD is ever loaded, and expat's entity-amplification limits stay
// on so an entity bomb fails early with bounded memory.
//
// Namespaces are resolved here rather than by expat, because expat rejects a
// whole document for one undeclared prefix ("dc:creator" without xmlns:dc),
// which feeds get wrong often and harmlessly. Such names arrive `unbound`.
//
// Use: construct with the handler, call parse() once. Handlers may call
// want_text() and stop().
class XmlParser {
 public:
  explicit XmlParser(XmlHandler& handler);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // Parses the whole document. The error describes the first syntax error
  // with its position, or says that a handler stopped the parse or that
  // memory ran out.
  std::expected<void, std::string> parse(std::string_view text);

  // Whether character data is reported; off at the start. Most of a feed is
  // text no reader keeps, so readers turn it on only while they capture.
  void want_text(bool wanted);

  // Ends the parse at the current event; parse() then fails.
  void stop();

  // Resolves an attribute's qualified name in the scope of the element being
  // started (an unprefixed attribute is in no namespace).
  XmlName attribute_name(const XML_Char* qualified) const;

 private:
  struct Binding {
    std::string prefix;  // empty for the default namespace
    std::string ns;      // empty when the declaration undoes a default namespace
  };

  static void on_start(void* self, const XML_Char* name, const XML_Char** attributes);
  static void on_end(void* self, const XML_Char* name);
  static void on_text(void* self, const XML_Char* text, int length);

  void declare(const XML_Char** attributes);
  XmlName element_name(const XML_Char* qualified) const;
  XmlName resolve(std::string_view prefix, std::string_view local, bool use_default) const;
  void fail_out_of_memory();

  XmlHandler& handler_;
  XML_Parser parser_;
  std::vector<Binding> bindings_;    // in scope, innermost last
  std::vector<std::size_t> scopes_;  // bindings_ size before each open element
  bool out_of_memory_ = false;
};

// Removes XML white space (space, tab, CR, LF) from both ends of `text`.
void trim_xml_space(std::string& text);

// Whether an attribute is a namespace declaration rather than data.
bool is_namespace_declaration(std::string_view qualified_name);

}  // namespace tavrin::feeds
