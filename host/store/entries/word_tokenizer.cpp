/*
 * Turns UTF-8 text into the folded search tokens of the tavrin_words FTS5 tokenizer, and builds
 * FTS5 query strings by the same rules. split_units finds words with ICU's word break iterator and
 * merges touching runs of unspaced scripts. each_token folds each spaced word whole and cuts each
 * unspaced run into overlapping character pairs, calling one emit callback that both SQLite's
 * tokenize and word_tokens use. match_expression reuses split_units and quoted_phrase, so a query
 * is split the way stored text was. ICU failures are thrown as std::bad_alloc, which tokenize
 * turns into SQLITE_NOMEM.
 */
#include "host/store/entries/word_tokenizer.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <new>

#include "host/store/entries/entry_store.h"

namespace tavrin::host::entries {
namespace {

// What begins a feed token.
constexpr char kFeedTokenMark = '\x01';

// A word of a spaced script, or a run of words of an unspaced one, as byte
// offsets into the text.
struct Unit {
  std::size_t start;
  std::size_t end;
  bool unspaced;
};

bool is_unspaced_script(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(c, &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
      return true;
    default:
      return false;
  }
}

// The next code point at `i` (advanced past it); U+FFFD for a broken sequence.
UChar32 next_code_point(std::string_view text, std::size_t& i) {
  // Texts reach here from SQLite, whose texts stay below 2^31 bytes.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  auto at = static_cast<std::int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(bytes, at, length, c);
  i = static_cast<std::size_t>(at);
  // U8_NEXT gives a negative value for an ill-formed sequence and still moves at forward, so loops
  // over i always progress and get U+FFFD in its place.
  return c < 0 ? 0xFFFD : c;
}

bool has_unspaced_script(std::string_view word) {
  for (std::size_t i = 0; i < word.size();) {
    if (is_unspaced_script(next_code_point(word, i))) return true;
  }
  return false;
}

// The words of `text` by ICU's word breaks, runs of unspaced scripts joined.
// The break iterator is made once per thread (the store has one) and is done
// with the text before anything is handed on, so no caller can reenter it.
std::vector<Unit> split_units(std::string_view text) {
  // One iterator per thread, made on first use. After a failed creation it is reset, so the next
  // call tries again.
  thread_local std::unique_ptr<icu::BreakIterator> iterator;
  UErrorCode status = U_ZERO_ERROR;
  if (!iterator) {
    iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      iterator.reset();
      throw std::bad_alloc();
    }
  }
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
  iterator->setText(&utext, status);
  if (U_FAILURE(status)) {
    utext_close(&utext);
    throw std::bad_alloc();
  }
  std::vector<Unit> units;
  std::int32_t start = iterator->first();
  for (std::int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
       start = end, end = iterator->next()) {
    // Rule statuses below UBRK_WORD_NONE_LIMIT mark segments that are not words, so only letter,
    // number, kana and ideograph segments become units.
    if (iterator->getRuleStatus() < UBRK_WORD_NONE_LIMIT) continue;  // spaces, punctuation
    const auto from = static_cast<std::size_t>(start);
    const auto to = static_cast<std::size_t>(end);
    const bool unspaced = has_unspaced_script(text.substr(from, to - from));
    // Touching unspaced segments merge: ICU segments at bytes 0–6 and 6–12 of a Han run become one
    // unit 0–12. A space (a gap) or a spaced word between them keeps them apart.
    if (unspaced && !units.empty() && units.back().unspaced && units.back().end == from) {
      units.back().end = to;
    } else {
      units.push_back({from, to, unspaced});
    }
  }
  // The iterator keeps no pointer into `text` past this call.
  static const icu::UnicodeString nothing;
  // Pointing the thread_local iterator at a static empty string before utext is closed keeps it
  // from holding the caller's buffer after return.
  iterator->setText(nothing);
  utext_close(&utext);
  return units;
}

const icu::Normalizer2& normalizer(const icu::Normalizer2* (*instance)(UErrorCode&)) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* found = instance(status);
  if (U_FAILURE(status) || found == nullptr) throw std::bad_alloc();
  return *found;
}

const icu::Normalizer2& nfkc_casefold() {
  // A function-local static is looked up once with thread-safe initialization. If the lookup
  // throws, the next call tries again.
  static const icu::Normalizer2& instance = normalizer(icu::Normalizer2::getNFKCCasefoldInstance);
  return instance;
}

// Cuts `token` to kMaxTokenBytes at a character's end.
void cap(std::string& token) {
  if (token.size() <= kMaxTokenBytes) return;
  std::size_t end = kMaxTokenBytes;
  while (end > 0 && (static_cast<unsigned char>(token[end]) & 0xC0) == 0x80) --end;
  token.resize(end);
}

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A word of a spaced script: case and width folded, nonspacing marks gone.
std::string fold_spaced(std::string_view word) {
  std::string out;
  bool ascii = true;
  // Pure ASCII skips ICU: only A–Z are lowercased, so "Don't" becomes "don't" with no
  // normalization.
  for (const char c : word) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    out.reserve(word.size());
    for (const char c : word) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  } else {
    static const icu::Normalizer2& nfd = normalizer(icu::Normalizer2::getNFDInstance);
    static const icu::Normalizer2& nfc = normalizer(icu::Normalizer2::getNFCInstance);
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(word.data(), static_cast<std::int32_t>(word.size())));
    // Typographic apostrophes as the typed one: "don’t" is "don't".
    source.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2019)), u"'");
    source.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x02BC)), u"'");
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed =
        nfd.normalize(nfkc_casefold().normalize(source, status), status);
    icu::UnicodeString bare;
    // Steps by code point, with U16_LENGTH skipping surrogate pairs. Only general category Mn is
    // dropped, so spacing marks stay.
    for (std::int32_t i = 0; i < decomposed.length();) {
      const UChar32 c = decomposed.char32At(i);
      i += U16_LENGTH(c);
      if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
    }
    const icu::UnicodeString composed = nfc.normalize(bare, status);
    if (U_FAILURE(status)) throw std::bad_alloc();
    out = to_utf8(composed);
  }
  cap(out);
  return out;
}

// Characters of an unspaced run as they are indexed: width and case folded.
std::string fold_unspaced(std::string_view characters) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString folded = nfkc_casefold().normalize(
      icu::UnicodeString::fromUTF8(
          icu::StringPiece(characters.data(), static_cast<std::int32_t>(characters.size()))),
      status);
  if (U_FAILURE(status)) throw std::bad_alloc();
  std::string out = to_utf8(folded);
  cap(out);
  return out;
}

// Hands each token of `text` to `emit(text, start, end, colocated)`, which
// answers false to stop. Answers false when stopped.
template <typename Emit>
bool each_token(std::string_view text, bool for_query, Emit&& emit) {
  // A feed token is kept whole and unfolded, only capped, and its offsets span the whole text.
  if (text.starts_with(kFeedTokenMark)) {
    std::string token(text);
    cap(token);
    return emit(token, 0, text.size(), false);
  }
  std::vector<std::size_t> bounds;  // character starts of a run, and its end
  for (const Unit& unit : split_units(text)) {
    if (!unit.unspaced) {
      std::string token = fold_spaced(text.substr(unit.start, unit.end - unit.start));
      // A word that folds to nothing emits no token. A false from emit ends the whole walk at
      // once.
      if (!token.empty() && !emit(token, unit.start, unit.end, false)) return false;
      continue;
    }
    bounds.clear();
    // bounds holds each character's start byte and then the run's end, so character k spans
    // bounds[k] to bounds[k+1].
    for (std::size_t i = unit.start; i < unit.end;) {
      bounds.push_back(i);
      next_code_point(text, i);
    }
    bounds.push_back(unit.end);
    const std::size_t characters = bounds.size() - 1;
    const auto piece = [&](std::size_t first, std::size_t count) {
      return fold_unspaced(text.substr(bounds[first], bounds[first + count] - bounds[first]));
    };
    if (characters == 1) {
      std::string token = piece(0, 1);
      if (!token.empty() && !emit(token, bounds[0], bounds[1], false)) return false;
      continue;
    }
    // For example, a stored run of three 3-byte characters A, B, C has bounds 0, 3, 6, 9. It
    // yields AB (0–6) and BC (3–9), then C colocated at 6–9. A query gets only AB and BC.
    for (std::size_t i = 0; i + 1 < characters; ++i) {
      std::string token = piece(i, 2);
      if (!token.empty() && !emit(token, bounds[i], bounds[i + 2], false)) return false;
    }
    if (!for_query) {
      std::string token = piece(characters - 1, 1);
      if (!token.empty() && !emit(token, bounds[characters - 1], bounds[characters], true)) {
        return false;
      }
    }
  }
  return true;
}

// ---- the FTS5 tokenizer ----

// The tokenizer keeps nothing per table: any non-null handle will do.
int create_tokenizer(void*, const char**, int, Fts5Tokenizer** out) {
  // Static storage gives a stable non-null address shared by every table, and delete_tokenizer has
  // nothing to free.
  static int handle = 0;
  *out = reinterpret_cast<Fts5Tokenizer*>(&handle);
  return SQLITE_OK;
}

void delete_tokenizer(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length,
             int (*token)(void*, int, const char*, int, int, int)) {
  // Null or empty input produces no tokens.
  if (text == nullptr || length <= 0) return SQLITE_OK;
  int rc = SQLITE_OK;
  try {
    each_token(std::string_view(text, static_cast<std::size_t>(length)),
               (flags & FTS5_TOKENIZE_QUERY) != 0,
               [&](const std::string& word, std::size_t start, std::size_t end, bool colocated) {
                 rc = token(context, colocated ? FTS5_TOKEN_COLOCATED : 0, word.data(),
                            static_cast<int>(word.size()), static_cast<int>(start),
                            static_cast<int>(end));
                 // Any result other than SQLITE_OK from SQLite's callback stops the walk and is
                 // returned as it is.
                 return rc == SQLITE_OK;
               });
  } catch (...) {
    return SQLITE_NOMEM;
  }
  return rc;
}

std::size_t code_points(std::string_view text) {
  std::size_t count = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of "é"
  // count as one.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

fts5_api* fts5_api_of(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) {
    return nullptr;
  }
  // FTS5 writes its api through the pointer bound under the type "fts5_api_ptr". Without FTS5 the
  // prepare fails or api stays null.
  sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
  sqlite3_step(statement);
  sqlite3_finalize(statement);
  return api;
}

int register_word_tokenizer(fts5_api* api) {
  static fts5_tokenizer tokenizer = {create_tokenizer, delete_tokenizer, tokenize};
  return api->xCreateTokenizer(api, kWordTokenizerName, nullptr, &tokenizer, nullptr);
}

std::vector<WordToken> word_tokens(std::string_view text, bool for_query) {
  std::vector<WordToken> tokens;
  each_token(text, for_query,
             [&](const std::string& word, std::size_t start, std::size_t end, bool colocated) {
               tokens.push_back({word, start, end, colocated});
               return true;
             });
  return tokens;
}

std::optional<std::string> quoted_phrase(std::string_view text) {
  std::string raw;
  for (const char c : text) {
    // NULs are dropped because an FTS5 string cannot hold them.
    if (c != '\0') raw.push_back(c);
  }
  // A text with no query tokens would be an empty phrase, so it is refused.
  if (word_tokens(raw, true).empty()) return std::nullopt;
  std::string phrase = "\"";
  for (const char c : raw) {
    // A quote inside is doubled, FTS5's escape inside a string: say"x" becomes "say""x""".
    if (c == '"') phrase.push_back('"');
    phrase.push_back(c);
  }
  phrase.push_back('"');
  return phrase;
}

std::optional<std::string> feed_phrase(std::string_view feed_id) {
  if (feed_id.find('\0') != std::string_view::npos) return std::nullopt;
  std::string phrase = "\"";
  phrase.push_back(kFeedTokenMark);
  for (const char c : feed_id) {
    if (c == '"') phrase.push_back('"');
    phrase.push_back(c);
  }
  phrase.push_back('"');
  return phrase;
}

std::expected<std::optional<std::string>, std::string> match_expression(std::string_view query) {
  // Checked before splitting, so an overlong query costs only one pass over its bytes.
  if (code_points(query) > kMaxQueryCodePoints) {
    return std::unexpected(std::string(kQueryTooLongError));
  }
  // Each word as a phrase; a word that folds to nothing would be an empty
  // phrase and is left out.
  struct Word {
    std::string phrase;
    std::size_t characters;
    bool unspaced;
  };
  std::vector<Word> words;
  for (const Unit& unit : split_units(query)) {
    const std::string_view text = query.substr(unit.start, unit.end - unit.start);
    if (auto phrase = quoted_phrase(text)) {
      words.push_back({std::move(*phrase), code_points(text), unit.unspaced});
    }
  }
  std::string expression;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) expression.push_back(' ');
    expression += words[i].phrase;
    const bool last = i + 1 == words.size();
    // For example, "hello wor" becomes "hello" "wor" *, while "hello wo" gets no star because "wo"
    // has two characters. A one-character unspaced run gets a star wherever it stands, so it
    // matches the pairs that begin with it.
    if (words[i].unspaced ? words[i].characters == 1
                          : last && words[i].characters >= kMinPrefixCharacters) {
      expression += " *";
    }
  }
  // Every word folded to nothing, so there is no expression to match.
  if (expression.empty()) return std::nullopt;
  return expression;
}

}  // namespace tavrin::host::entries
