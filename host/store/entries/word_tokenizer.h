#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words search finds (docs/entry-store.md, "Matching"): one tokenizer,
// `tavrin_words`, for the stored texts and the queries alike.
//
// ICU's word breaks (root locale) find the words. A word of a spaced script
// is folded: NFKC_Casefold (case, full-width forms), then its nonspacing
// marks dropped (NFD, Mn removed, NFC), so "Café", "CAFÉ" and "cafe" are one
// word; typographic apostrophes read as "'". Consecutive words of scripts
// written without spaces (Han, Hiragana, Katakana, Thai, Lao, Khmer,
// Myanmar) with nothing between them are one run, indexed as its
// overlapping character pairs (NFKC_Casefold applied, no marks dropped: a
// Thai vowel or tone mark is a letter there), so any word of two or more
// characters is found inside running text as the phrase of its pairs. A run
// of one character is that character. A stored run's last character is also
// indexed on its own, at the position of the last pair, so that a
// one-character query (made a prefix query, below) finds it wherever it
// stands. Token offsets are byte offsets into the UTF-8 text.
//
// A text that begins with U+0001 (never a word's character, so no query
// word can reach it) is one token as it is: the index's word for a feed id
// (entries.feed_token), matched by feed_phrase.

namespace tavrin::host::entries {

inline constexpr char kWordTokenizerName[] = "tavrin_words";

// The longest query, in Unicode code points.
inline constexpr std::size_t kMaxQueryCodePoints = 1000;
// The shortest last word of a spaced script searched as a prefix too.
inline constexpr std::size_t kMinPrefixCharacters = 3;

// Longer words are indexed (and searched) by their first this many bytes of
// folded text, cut at a character's end.
inline constexpr std::size_t kMaxTokenBytes = 256;

// Registers tavrin_words on `db`'s FTS5; answers SQLite's result code.
int register_word_tokenizer(fts5_api* api);

// The FTS5 of a connection (SELECT fts5(?1)), or null when it has none.
fts5_api* fts5_api_of(sqlite3* db);

struct WordToken {
  std::string text;   // the folded token
  std::size_t start;  // byte offsets of what it stands for in the text
  std::size_t end;
  bool colocated;  // at the position of the token before (a run's last character)
};

// The tokens of `text` as stored (`for_query` false) or as a query phrase
// (true: no extra last character of a run).
std::vector<WordToken> word_tokens(std::string_view text, bool for_query);

// `text` as one FTS5 string, a phrase of its tokens: quoted, "" for a quote
// inside, NULs dropped; nullopt when it holds no token.
std::optional<std::string> quoted_phrase(std::string_view text);

// The FTS5 string matching the feed token of `feed_id`; nullopt for an id
// holding NUL (which FTS5 strings cannot). Ids longer than kMaxTokenBytes
// share a token with others of the same start: callers check the id.
std::optional<std::string> feed_phrase(std::string_view feed_id);

// A search query as an FTS5 MATCH expression that holds no query syntax:
// each word (a run of an unspaced script counts as one) becomes a quoted
// string ("" for a quote inside), all of them required; the last word is a
// prefix query when it is of a spaced script and at least
// kMinPrefixCharacters long, so results follow typing (a shorter prefix
// merges the lists of a good part of all words, a tenth of a second and
// more over 100,000 entries, to find next to everything), and a
// one-character run of an unspaced script always is (pairs start with it).
// Punctuation, NUL and what FTS5 would read as operators only separate
// words. Answers nullopt for
// a query holding no word (nothing is found), and kQueryTooLongError for a
// query of more than kMaxQueryCodePoints code points.
std::expected<std::optional<std::string>, std::string> match_expression(std::string_view query);

}  // namespace tavrin::host::entries
