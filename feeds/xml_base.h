#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <expat.h>

#include "net/url.h"

namespace tavrin::feeds {

// The base address in effect inside a feed document, for the addresses its
// entries carry (links, pictures): the address the document was fetched
// from, changed by xml:base attributes, each read against the base of the
// element around it, so nested bases apply in order (XML Base). Only http
// and https bases are kept: an xml:base that does not resolve to one leaves
// the enclosing base in effect, so a relative address never becomes a
// javascript: or file: one.
//
// Use: enter() on every element start and leave() on every end, in document
// order; resolve() between them answers for the innermost open element.
class XmlBase {
 public:
  // `document_url`: where the document came from, after redirects; empty or
  // unusable when unknown, and then only absolute xml:base values count.
  explicit XmlBase(std::string_view document_url);

  // `attributes` as expat gives them; the element's own xml:base applies to
  // its attributes and content.
  void enter(const XML_Char** attributes);
  void leave();

  // `reference` as an absolute address. Unchanged when it is empty, when it
  // already has a scheme (whatever the scheme: the link opener decides what
  // may be opened), or when no base is in effect or it cannot be resolved.
  std::string resolve(std::string reference) const;

 private:
  struct Scope {
    int depth;  // of the element that set it; 0 for the document's address
    net::Url base;
  };

  std::vector<Scope> scopes_;  // innermost last
  int depth_ = 0;              // of the innermost open element; the root is 1
};

}  // namespace tavrin::feeds
