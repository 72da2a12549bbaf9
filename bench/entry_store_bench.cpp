// Entry store figures on a real database file: a year of synthetic entries
// of 207 feeds (100,000 of them) stored the way the page stores them, in
// 20-entry answers, then the calls the page makes against that store:
// loading every feed at start, searching, and storing the next answers.
//
// The entries are made from a fixed seed: titles of 6-12 words and readable
// texts of 80-400 words drawn with a Zipf-like spread from a vocabulary of a
// few thousand words, some feeds in accented European languages, some in
// Japanese and Thai. Times are the wall-clock time of each call, disk
// included, with the calling thread's CPU time beside them: on a busy
// machine the two part.
// Usage: entry_store_bench   (no arguments; the database lives in a
// temporary folder removed at the end)

#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/store/entries/entry_store.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrin::host::entries;

// Seed of every random draw in the run, so each run makes the same feeds, entries, queries and
// shuffles.
constexpr std::uint64_t kSeed = 20240115;
constexpr int kFeedCount = 207;
constexpr int kAnswerSize = 20;
// With `kAnswerSize` this makes 5,000 fill calls.
constexpr int kFillEntries = 100'000;
constexpr int kStoreCalls = 600;  // half refreshes, half all-new answers
constexpr int kLoadCalls = 20;
// At most this many entries per feed in each load call.
constexpr std::size_t kLoadLimit = 50;
constexpr std::size_t kSearchLimit = 50;
// Queries made of each kind; for prefixes, ten words give three prefixes each.
constexpr int kQueriesPerKind = 30;
// The listed English head, deduplicated, is topped up with generated words to this count.
constexpr int kVocabularySize = 4000;

constexpr Millis kSecond = 1000;
// `Millis` values are milliseconds.
constexpr Millis kDay = 24 * 60 * 60 * kSecond;
constexpr Millis kYear = 365 * kDay;
// The simulated clock's start, in ms since the Unix epoch.
constexpr Millis kYearStart = 1'704'067'200'000;  // 2024-01-01T00:00:00Z
// The clock between two stored answers after the fill: a refresh stores
// every feed in turn, a few seconds apart.
constexpr Millis kRefreshStep = 10 * kSecond;

// ---- random numbers: the same sequence on every standard library ----

class Random {
 public:
  // `mt19937_64` is fully specified by the standard. The helpers below use only its raw output,
  // never the library distributions, whose results can differ between implementations.
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // 0 .. n-1
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
  // lo .. hi
  int between(int lo, int hi) {
    // Both ends are included: `between(6, 12)` is 6 plus `below(7)`.
    return lo + static_cast<int>(below(static_cast<std::size_t>(hi - lo + 1)));
  }
  // [0, 1)
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return unit() < p; }
  std::uint64_t bits() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

// ---- the vocabularies ----

// English as news feeds write it, most frequent first; the generated words
// below make up the long tail.
constexpr std::string_view kEnglishHead =
    "the of and to a in is that for on it with as was at by he from be this are have an has "
    "not but his they were said who which its their will been after more one also would about "
    "new up than or had two out over year when people there first government last into city "
    "time all we can her she police other some could state years company world report market "
    "week percent school health water public home million country president minister council "
    "court team season game study research data budget election party news local family "
    "children service plan workers energy climate price prices money bank business industry "
    "technology software security network phone system power project program policy law case "
    "judge officials office department agency federal national international region community "
    "town village street road bridge train station airport flight travel hotel restaurant "
    "food farm farmers weather storm rain snow summer winter spring autumn morning evening "
    "night day month months days hours minutes century history museum art music film book "
    "author writer artist festival concert show series episode award winner player players "
    "coach match league cup final goal score points record victory defeat injury hospital "
    "doctor doctors patients disease vaccine medicine treatment care nurses university "
    "students teachers education science scientists space mission rocket satellite planet "
    "ocean river forest island mountain coast beach park garden house housing rent tax taxes "
    "economy growth inflation interest rates jobs unemployment wages trade exports imports "
    "oil gas electricity solar wind nuclear carbon emissions pollution waste recycling "
    "transport cars electric battery charging traffic accident fire firefighters rescue "
    "emergency safety crime arrest trial prison investigation evidence witness lawyer rights "
    "protest protesters union strike talks agreement deal contract vote voters campaign "
    "candidate mayor governor senator parliament congress committee debate bill reform "
    "statement interview announcement decision review analysis survey results figures numbers "
    "growth loss profit revenue shares investors stock funds startup founder chief executive "
    "director manager staff employees customers users app website online internet digital "
    "computer chip chips model models intelligence robot robots device devices update version "
    "release launch feature features problem problems issue question answer change changes "
    "future past plans support help need needs group groups members leader leaders army "
    "military soldiers war peace border refugees aid crisis disaster flood flooding drought "
    "earthquake heat temperatures wildfire smoke air quality café résumé naïve fiancé déjà "
    "façade cliché rôle señor neighborhood residents visitors tourists crowd crowds fans "
    "audience stage theatre gallery exhibition collection library archive memory story "
    "stories photo photos video videos image images camera light sound voice language words "
    "letter letters message email meeting conference summit visit trip journey route map area "
    "areas building buildings construction tower office factory plant plants animals birds "
    "fish species wildlife nature";

// Frequent words nobody searches for, left out of the common-word queries.
constexpr std::string_view kGrammatical =
    "that with from have this they were said which their will been after more also would "
    "about than when there first last into other some could";

// Accented languages (French, Spanish, Portuguese, German) for a few feeds.
constexpr std::string_view kEuropeanHead =
    "de la le et les des en el un une du que los y à dans pour qui est sur por con das und "
    "die der não são après été où très déjà année économie société président gouvernement "
    "élection ministère santé éducation réforme énergie marché sécurité première école "
    "université médecin hôpital région développement télévision données étude résultat "
    "problème système théâtre cinéma qualité entreprise député sénat réseau créer général "
    "élève étudiant européen français québec défense américain intérêt prévision température "
    "météo épidémie vérité año niño señor mañana españa información política económica música "
    "médico público así está más también según país ciudad gobierno elección educación región "
    "tecnología investigación presidente sociedad comisión situación acción según pequeño "
    "diseño ação informação eleição governo educação saúde município polícia für über müssen "
    "schön während bürger männer öffentlich küche lösung prüfung gebäude gespräch wähler "
    "regierung stadt zeitung plus avec pas ce il elle nous mais comme tout ville pays monde "
    "jour temps travail projet loi vie groupe centre del las una para es se lo como pero sus "
    "hay todo nicht mit den von auf ist ein eine auch nach wird do da os as em um uma mais "
    "como pelo sobre entre";

// Japanese words of news writing; particles are added between them.
constexpr std::string_view kJapaneseWords =
    "政府 経済 東京 日本 会議 市場 選挙 技術 開発 研究 企業 発表 大学 地域 環境 問題 社会 "
    "国際 情報 影響 首相 大臣 予算 計画 事故 警察 病院 医療 教育 学校 子供 家族 天気 台風 "
    "地震 電車 鉄道 空港 旅行 観光 文化 音楽 映画 試合 選手 優勝 野球 記者 新聞 報道 価格 "
    "株価 円安 輸出 輸入 銀行 金利 物価 賃金 労働 人口 高齢 住宅 都市 農業 漁業 大阪 京都 "
    "今年 去年 来月 全国 対策 支援 調査 結果 エネルギー ニュース データ システム サービス "
    "インターネット スマートフォン コンピューター プログラム セキュリティ 発電所 自動車 "
    "新幹線 国会議員 気候変動 人工知能 半導体 オリンピック";
constexpr std::string_view kJapaneseParticles[] = {
    "は", "が", "を", "に", "の", "で", "と", "も", "から", "まで", "について", "によると"};
constexpr std::string_view kJapaneseEndings[] = {
    "を発表しました。", "が明らかになりました。", "です。",           "と述べました。",
    "を進めています。", "となりました。",         "が行われました。", "を検討しています。"};

// Thai words; Thai runs its words together and spaces its phrases.
constexpr std::string_view kThaiWords =
    "รัฐบาล เศรษฐกิจ ประเทศ ไทย กรุงเทพ การเมือง ข่าว วันนี้ ประชาชน นายก รัฐมนตรี ตลาด ราคา "
    "น้ำมัน ธนาคาร การศึกษา โรงเรียน โรงพยาบาล สุขภาพ ฝน น้ำท่วม ท่องเที่ยว เทคโนโลยี บริษัท "
    "ผู้ ที่ และ ของ ใน มี ได้ จะ เป็น ให้ ว่า การ ความ เลือกตั้ง งบประมาณ พลังงาน อากาศ "
    "ตำรวจ อุบัติเหตุ นักเรียน ครู มหาวิทยาลัย ฟุตบอล นักกีฬา เชียงใหม่ ภูเก็ต";

constexpr std::string_view kFirstNames =
    "Anna James Maria David Sofia Daniel Emma Lucas Olivia Noah Hannah Samuel Chloé José Yuki "
    "Somchai Priya Kwame Ingrid Omar";
constexpr std::string_view kLastNames =
    "Smith García Müller Tanaka Okafor Johansson Rossi Nguyen Dubois Kowalski Silva Brown "
    "Fernández Suzuki Wongsakul Patel Novak Ali";

// Words of the generated tail: syllables of English-looking shapes.
constexpr std::string_view kOnsets[] = {"b",  "br", "c",  "ch", "cl", "d",  "dr", "f", "fl", "g",
                                        "gr", "h",  "j",  "k",  "l",  "m",  "n",  "p", "pl", "pr",
                                        "r",  "s",  "sh", "st", "t",  "th", "tr", "v", "w",  "z"};
constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ou", "io", "ee"};
constexpr std::string_view kCodas[] = {"", "", "n", "r", "s", "t", "l", "m", "nd", "st", "ck", "x"};

// The words of a list above, in order.
std::vector<std::string_view> words_of(std::string_view list) {
  std::vector<std::string_view> words;
  while (!list.empty()) {
    // `find` returns npos on the last word, which is clamped to the size so the word is taken
    // whole. Runs of spaces give `end` of 0, and no empty word is added.
    const std::size_t end = std::min(list.find(' '), list.size());
    if (end > 0) words.push_back(list.substr(0, end));
    // Drops the word and the space after it; the `min` keeps the last word from stepping past the
    // end.
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return words;
}

// Words ranked most frequent first, drawn with a Zipf-Mandelbrot spread
// (the rank's weight 1/(rank + 2.7)^1.07), as words of running text are.
class Vocabulary {
 public:
  // `cumulative_[r]` is the sum of the weights of ranks 0 to r; rank 0 alone weighs 1/2.7^1.07,
  // about 0.35.
  explicit Vocabulary(std::vector<std::string> words) : words_(std::move(words)) {
    double sum = 0;
    for (std::size_t rank = 0; rank < words_.size(); ++rank) {
      sum += 1.0 / std::pow(static_cast<double>(rank) + 2.7, 1.07);
      cumulative_.push_back(sum);
    }
  }
  std::size_t draw_rank(Random& random) const {
    // Picks a uniform point within the total weight. The first cumulative sum above it marks the
    // drawn rank, so each rank is drawn in proportion to its weight.
    const double at = random.unit() * cumulative_.back();
    const auto found = std::ranges::upper_bound(cumulative_, at);
    // The `min` keeps an index past the end, which rounding could produce, within the words.
    return std::min<std::size_t>(static_cast<std::size_t>(found - cumulative_.begin()),
                                 words_.size() - 1);
  }
  const std::string& word(std::size_t rank) const { return words_[rank]; }
  std::size_t size() const { return words_.size(); }

 private:
  std::vector<std::string> words_;
  std::vector<double> cumulative_;
};

// Draws from the shared generator, so any change here shifts every later draw of the run.
// Generated words come after the head and so take the lightest ranks.
Vocabulary english_vocabulary(Random& random) {
  std::vector<std::string> words;
  std::set<std::string> seen;
  for (std::string_view word : words_of(kEnglishHead)) {
    if (seen.insert(std::string(word)).second) words.emplace_back(word);
  }
  while (words.size() < kVocabularySize) {
    std::string word;
    const int syllables = random.between(2, 3);
    for (int s = 0; s < syllables; ++s) {
      word += kOnsets[random.below(std::size(kOnsets))];
      word += kVowels[random.below(std::size(kVowels))];
      // The last syllable always takes a coda, and earlier ones take one 30% of the time; the coda
      // may be an empty string.
      if (s == syllables - 1 || random.chance(0.3)) word += kCodas[random.below(std::size(kCodas))];
    }
    if (seen.insert(word).second) words.push_back(std::move(word));
  }
  return Vocabulary(std::move(words));
}

Vocabulary fixed_vocabulary(std::string_view list) {
  std::vector<std::string> words;
  // Views into the static list text suffice for dropping duplicates, so nothing is copied twice.
  std::set<std::string_view> seen;
  for (std::string_view word : words_of(list)) {
    if (seen.insert(word).second) words.emplace_back(word);
  }
  return Vocabulary(std::move(words));
}

// `word` with its Latin accents taken off, as typed on a keyboard without them.
std::string without_accents(std::string_view word) {
  // Each listed letter is two bytes in UTF-8. A byte at or above 0x80 followed by one more byte is
  // looked up as a pair; other bytes, Japanese and Thai included, are copied unchanged. For
  // example, "élection" becomes "election". Capital letters are not in the table.
  static const std::map<std::string_view, char> kPlain = {
      {"à", 'a'}, {"á", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'}, {"ç", 'c'}, {"è", 'e'},
      {"é", 'e'}, {"ê", 'e'}, {"ë", 'e'}, {"í", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"ñ", 'n'},
      {"ó", 'o'}, {"ô", 'o'}, {"õ", 'o'}, {"ö", 'o'}, {"ú", 'u'}, {"û", 'u'}, {"ü", 'u'}};
  std::string out;
  for (std::size_t i = 0; i < word.size();) {
    if (static_cast<unsigned char>(word[i]) >= 0x80 && i + 1 < word.size()) {
      if (auto plain = kPlain.find(word.substr(i, 2)); plain != kPlain.end()) {
        out.push_back(plain->second);
        i += 2;
        continue;
      }
    }
    out.push_back(word[i++]);
  }
  return out;
}

// True when at least one listed letter was replaced.
bool is_accented(std::string_view word) {
  return without_accents(word) != word;
}

// ---- feeds and their entries ----

enum class Language { kEnglish, kEuropean, kJapanese, kThai };

struct Feed {
  std::string id;
  std::string title;
  std::string host;
  Language language = Language::kEnglish;
  bool full_content = false;  // carries the whole article as content
  bool thumbnails = false;
  bool authors = false;
  // The items of the feed's last store call; refreshes in `store_more` build on them.
  std::vector<IncomingEntry> last_answer;
};

// Makes entries from the shared generator and, for English entries, counts how many entries hold
// each word, so that `english_share` can report the fraction.
class EntryMaker {
 public:
  explicit EntryMaker(Random& random)
      : random_(random),
        english_(english_vocabulary(random)),
        european_(fixed_vocabulary(kEuropeanHead)),
        japanese_(fixed_vocabulary(kJapaneseWords)),
        thai_(fixed_vocabulary(kThaiWords)),
        document_frequency_(english_.size(), 0),
        last_document_(english_.size(), -1) {}

  const Vocabulary& english() const { return english_; }

  // A new entry of `feed` published at `published` (ms).
  IncomingEntry make(const Feed& feed, Millis published) {
    // The serial keeps links distinct and tells the word counting which entry a word belongs to;
    // title and text share it.
    const int serial = serial_++;
    IncomingEntry item;
    const int title_words = random_.between(6, 12);
    const int text_words = random_.between(80, 400);
    item.title = sentence(feed.language, title_words, serial, false);
    std::vector<std::string> paragraphs;
    // Sentences of 8-22 words, 2-5 to a paragraph, are taken from the remaining count until it
    // runs out, and the last sentence is cut to fit. The text has at least 80 words, so there is
    // always a first paragraph.
    for (int left = text_words; left > 0;) {
      std::string paragraph;
      for (int sentences = random_.between(2, 5); sentences > 0 && left > 0; --sentences) {
        const int words = std::min(left, random_.between(8, 22));
        left -= words;
        // Japanese sentences follow each other without spaces.
        if (!paragraph.empty() && feed.language != Language::kJapanese) paragraph += ' ';
        paragraph += sentence(feed.language, words, serial, true);
      }
      paragraphs.push_back(std::move(paragraph));
    }
    for (const std::string& paragraph : paragraphs) {
      if (!item.text.empty()) item.text += "\n\n";
      item.text += paragraph;
      if (feed.full_content) item.content += "<p>" + paragraph + "</p>\n";
    }
    // The description is the first paragraph only.
    item.description = "<p>" + paragraphs.front() + "</p>";

    // The serial makes each link distinct, and the key is built from the link.
    item.link = "https://" + feed.host + "/" + std::to_string(serial) + slug(item.title);
    item.key = "link:" + item.link;
    item.id = uuid();
    if (feed.authors) {
      item.author = std::string(first_names_[random_.below(first_names_.size())]) + " " +
                    std::string(last_names_[random_.below(last_names_.size())]);
    }
    // Entries without a date leave both date fields empty.
    if (!random_.chance(0.02)) {  // a few entries carry no date
      item.pub_date = rfc3339(published);
      item.pub_date_raw = rfc2822(published);
    }
    if (feed.thumbnails) {
      item.thumbnail = "https://cdn." + feed.host + "/images/" + std::to_string(serial) + ".jpg";
    }
    return item;
  }

  // The share of stored English entries a word of `rank` appears in.
  double english_share(std::size_t rank) const {
    // Zero until the bench has counted an English entry.
    return english_entries_ == 0
               ? 0
               : static_cast<double>(document_frequency_[rank]) / english_entries_;
  }
  // `make` counts words but not entries; the bench calls this once for each English entry it
  // makes.
  void count_english_entry() { ++english_entries_; }

 private:
  std::string sentence(Language language, int words, int serial, bool full_stop) {
    std::string out;
    switch (language) {
      case Language::kEnglish:
      case Language::kEuropean: {
        const Vocabulary& vocabulary = language == Language::kEnglish ? english_ : european_;
        for (int w = 0; w < words; ++w) {
          const std::size_t rank = vocabulary.draw_rank(random_);
          // A word repeated within one entry counts once, because `last_document_` already holds
          // that entry's serial.
          if (language == Language::kEnglish && last_document_[rank] != serial) {
            last_document_[rank] = serial;
            ++document_frequency_[rank];
          }
          std::string word = vocabulary.word(rank);
          // Capitalizes an ASCII first letter by subtracting 32; accented first letters stay as
          // they are.
          if (w == 0 && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
          // A comma falls between words 6% of the time, never before the last word.
          if (w > 0) out += (w + 1 < words && random_.chance(0.06)) ? ", " : " ";
          out += word;
        }
        if (full_stop) out += '.';
        break;
      }
      case Language::kJapanese: {
        // A word and a particle count as two words.
        for (int w = 0; w < words; w += 2) {
          out += japanese_.word(japanese_.draw_rank(random_));
          if (w + 2 < words) {
            out += kJapaneseParticles[random_.below(std::size(kJapaneseParticles))];
            if (random_.chance(0.15)) out += "、";
          }
        }
        if (full_stop) out += kJapaneseEndings[random_.below(std::size(kJapaneseEndings))];
        break;
      }
      case Language::kThai: {
        for (int w = 0; w < words; ++w) {
          // Phrases are spaced 20% of the time; the words inside a phrase run together.
          if (w > 0 && random_.chance(0.2)) out += ' ';
          out += thai_.word(thai_.draw_rank(random_));
        }
        break;
      }
    }
    return out;
  }

  // "-the-first-words-of-the-title" of an ASCII title, else nothing.
  static std::string slug(std::string_view title) {
    std::string out;
    int words = 0;
    bool in_word = false;
    for (const char c : title) {
      if (static_cast<unsigned char>(c) >= 0x80) return "";
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (letter && !in_word) {
        if (++words > 6) break;
        out += '-';
      }
      in_word = letter;
      if (letter) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return out;
  }

  // Lays out 128 random bits as a version 4 UUID: the third group starts with 4, and the fourth
  // group's top two bits are 10.
  std::string uuid() {
    char text[40];
    const std::uint64_t a = random_.bits();
    const std::uint64_t b = random_.bits();
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xfff),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
  }

  // `gmtime_r` gives UTC whatever the machine's time zone is; the milliseconds are dropped.
  static std::tm utc_tm(Millis at) {
    const std::time_t seconds = static_cast<std::time_t>(at / 1000);
    std::tm out{};
    gmtime_r(&seconds, &out);
    return out;
  }
  static std::string rfc3339(Millis at) {
    const std::tm t = utc_tm(at);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &t);
    return text;
  }
  static std::string rfc2822(Millis at) {
    const std::tm t = utc_tm(at);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &t);
    return text;
  }

  Random& random_;
  std::vector<std::string_view> first_names_ = words_of(kFirstNames);
  std::vector<std::string_view> last_names_ = words_of(kLastNames);
  Vocabulary english_;
  Vocabulary european_;
  Vocabulary japanese_;
  Vocabulary thai_;
  std::vector<int> document_frequency_;  // English entries holding each word
  // Serial of the last entry each word was counted for; -1 before any.
  std::vector<int> last_document_;
  int english_entries_ = 0;
  int serial_ = 0;
};

std::vector<Feed> make_feeds(Random& random) {
  std::vector<Feed> feeds;
  for (int n = 0; n < kFeedCount; ++n) {
    Feed feed;
    // Ids are spaced 7919 apart from a fixed base, so each feed's id is distinct.
    feed.id = "feed-" + std::to_string(1'700'000'000'000LL + 7919LL * n);
    feed.host = "news" + std::to_string(n) + ".example.org";
    // About 5% accented European, 3% Japanese, 2% Thai, the rest English.
    if (n % 20 == 7) {
      feed.language = Language::kEuropean;
    } else if (n % 33 == 11) {
      feed.language = Language::kJapanese;
    } else if (n % 50 == 23) {
      feed.language = Language::kThai;
    }
    feed.title = "Example News " + std::to_string(n);
    // These draws follow the vocabulary's, so their order fixes which feeds get each trait.
    feed.full_content = random.chance(0.5);
    feed.thumbnails = random.chance(0.6);
    feed.authors = random.chance(0.7);
    feeds.push_back(std::move(feed));
  }
  return feeds;
}

// ---- figures ----

using Seconds = std::chrono::duration<double>;

double ms_since(std::chrono::steady_clock::time_point start) {
  return Seconds(std::chrono::steady_clock::now() - start).count() * 1e3;
}

// CPU time of the calling thread in ms: beside the wall-clock figure it
// tells the store's own work from waiting on the disk or on a busy machine.
double cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// A call's wall-clock and CPU time, in ms.
struct Lap {
  double wall = 0;
  double cpu = 0;
};

class Stopwatch {
 public:
  // Both clocks are read at construction, and `lap` measures from that point without resetting.
  Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(cpu_ms()) {}
  Lap lap() const { return {ms_since(wall_), cpu_ms() - cpu_}; }

 private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

// The value below which `share` of the samples lie (nearest rank).
double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::ranges::sort(samples);
  const auto rank =
      static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}
double median(const std::vector<double>& samples) {
  return percentile(samples, 0.5);
}

const char* verdict(double value, double target) {
  return value <= target ? "met" : "missed";
}

// A missing file, such as an absent WAL, counts as zero bytes.
std::uintmax_t file_size_or_zero(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

// A call that failed: the run stops, its folder removed on the way out.
struct Failure {
  std::string what;
};

// Throwing unwinds the stack, so the store and the temporary folder are destroyed before `main`
// reports the failure.
[[noreturn]] void fail(std::string what) {
  throw Failure{std::move(what)};
}

// A temporary folder of this run, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavrin-entry-store-bench-XXXXXX").string();
    // `mkdtemp` creates the folder and writes its unique name over the trailing Xs in `pattern` in
    // place.
    if (mkdtemp(pattern.data()) == nullptr) fail("could not make a temporary folder");
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The file's size after a checkpoint, read past the store (its connection
// closed): the database, the WAL truncated, and the full-text index's share
// where SQLite was built with the dbstat table.
struct DiskSize {
  std::uintmax_t file = 0;
  std::uintmax_t wal = 0;
  // Stays -1 when the dbstat query cannot run.
  std::int64_t fts_bytes = -1;
  std::int64_t rows = 0;
};

// Answers -1 when preparing or stepping fails or no row comes back; `sqlite3_finalize` accepts a
// null statement.
std::int64_t query_integer(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

// Opens its own connection. The TRUNCATE checkpoint moves the WAL's pages into the file and
// empties the WAL, so the file size holds the data. `report_size` closes the store before calling
// this.
DiskSize disk_size(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) fail("could not open the file");
  if (sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK) {
    fail(std::string("checkpoint failed: ") + sqlite3_errmsg(db));
  }
  DiskSize size;
  // The row count divides the size per 10,000 entries in `report_size`.
  size.rows = query_integer(db, "SELECT count(*) FROM entries");
  size.fts_bytes =
      query_integer(db, "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'entries_fts%'");
  sqlite3_close(db);
  fs::path wal = file;
  wal += "-wal";
  size.file = file_size_or_zero(file);
  size.wal = file_size_or_zero(wal);
  return size;
}

// ---- the runs ----

// Wall-clock and CPU times of a series of calls.
struct Times {
  std::vector<double> wall;
  std::vector<double> cpu;

  void add(Lap lap) {
    wall.push_back(lap.wall);
    cpu.push_back(lap.cpu);
  }
  // "median 1.23 ms (CPU 1.20), p95 4.56 ms (CPU 3.21)"
  std::string summary() const {
    char text[160];
    std::snprintf(text, sizeof text, "median %.2f ms (CPU %.2f), p95 %.2f ms (CPU %.2f)",
                  median(wall), median(cpu), percentile(wall, 0.95), percentile(cpu, 0.95));
    return text;
  }
};

struct Query {
  std::string kind;
  std::string text;
};

// Holds the whole run's state. `main` calls `describe`, `fill`, `report_size`, `load`, `search`
// and `store_more` in that order: the later steps need the filled store, and the shared generator
// makes each step's draws depend on the steps before it.
class Bench {
 public:
  Bench() { open(); }

  void describe() const {
    const auto count = [&](Language language) {
      return std::ranges::count_if(feeds_,
                                   [&](const Feed& feed) { return feed.language == language; });
    };
    std::printf(
        "entry store bench: %d feeds (%td English, %td accented European, %td Japanese, %td "
        "Thai), seed %llu, database in %s\n",
        kFeedCount, count(Language::kEnglish), count(Language::kEuropean),
        count(Language::kJapanese), count(Language::kThai), static_cast<unsigned long long>(kSeed),
        folder_.path().string().c_str());
  }

  // A year of answers, the feeds in turn, 20 new entries each.
  void fill() {
    // 100,000 entries in answers of 20 make 5,000 calls. A 365-day year in ms divided by 5,000
    // gives a step of 6,307,200 ms, about 105 minutes.
    const int calls = kFillEntries / kAnswerSize;
    const Millis step = kYear / calls;
    // A feed's turn comes every kFeedCount calls: its answer covers that time.
    const Millis span = step * kFeedCount;
    Times times;
    for (int call = 0; call < calls; ++call) {
      // The clock moves forward before each call, so no entry is published after the time the
      // store is told.
      now_ = kYearStart + step * (call + 1);
      Feed& feed = feeds_[static_cast<std::size_t>(call % kFeedCount)];
      auto items = new_entries(feed, kAnswerSize, span);
      for (const IncomingEntry& item : items) {
        // Counts the bytes handed in, which `report_size` compares with the file's size.
        fill_bytes_ += item.key.size() + item.id.size() + item.title.size() + item.link.size() +
                       item.description.size() + item.content.size() + item.author.size() +
                       item.pub_date.size() + item.pub_date_raw.size() + item.thumbnail.size() +
                       item.text.size();
      }
      times.add(store_answer(feed, std::move(items)));
    }
    double total = 0;
    for (double ms : times.wall) total += ms;
    std::printf(
        "fill: %d entries in %d store_entries calls of %d entries: %.1f s in the store "
        "(%.0f entries/s); calls %s\n",
        kFillEntries, calls, kAnswerSize, total / 1e3, kFillEntries / (total / 1e3),
        times.summary().c_str());
  }

  // The file's size past the store, which is closed for it and opened again.
  void report_size() {
    // Closing the store lets `disk_size` checkpoint and read the file. `open` then reopens it, so
    // `load`'s first call runs on a freshly opened store.
    store_.reset();
    const DiskSize size = disk_size(file_);
    // The WAL counts in the total, though the checkpoint should have emptied it.
    const double total_mb = static_cast<double>(size.file + size.wal) / 1e6;
    std::printf(
        "size: %.1f MB per 10,000 entries (%.1f MB for %lld entries: file %.1f MB + WAL %.1f MB "
        "after a checkpoint); the texts handed in are %.1f MB per 10,000",
        total_mb * 10'000 / static_cast<double>(size.rows), total_mb,
        static_cast<long long>(size.rows), static_cast<double>(size.file) / 1e6,
        static_cast<double>(size.wal) / 1e6,
        static_cast<double>(fill_bytes_) / 1e6 * 10'000 / kFillEntries);
    if (size.fts_bytes >= 0) {
      std::printf("; the full-text index is %.0f%% of the file",
                  100.0 * static_cast<double>(size.fts_bytes) / static_cast<double>(size.file));
    }
    std::printf("\n");
    open();
  }

  // Every feed at once, as the page asks at start.
  void load() {
    std::vector<std::string> ids;
    for (const Feed& feed : feeds_) ids.push_back(feed.id);
    Times times;
    std::size_t items = 0;
    std::size_t bytes = 0;  // of titles, descriptions and contents
    for (int call = 0; call < kLoadCalls; ++call) {
      const Stopwatch watch;
      auto loaded = store_->load_entries(ids, kLoadLimit, /*with_older=*/false);
      times.add(watch.lap());
      if (!loaded) fail("load_entries failed: " + loaded.error());
      // Reset on each call, so the printed counts are those of the last call.
      items = 0;
      bytes = 0;
      for (const StoredFeed& feed : *loaded) {
        items += feed.items.size();
        for (const StoredEntry& entry : feed.items) {
          bytes += entry.title.size() + entry.description.size() + entry.content.size();
        }
      }
    }
    std::printf(
        "load_entries: %d feeds, limit %zu, %zu entries answered (%.1f MB of titles, descriptions "
        "and contents): %s over %d calls; the first after opening %.1f ms\n",
        kFeedCount, kLoadLimit, items, static_cast<double>(bytes) / 1e6, times.summary().c_str(),
        kLoadCalls, times.wall.front());
  }

  void search() {
    auto list = queries();
    // Shuffled, so that no kind gains from the one before it warming the cache.
    for (std::size_t i = list.size() - 1; i > 0; --i) {
      std::swap(list[i], list[random_.below(i + 1)]);
    }
    Times times;
    std::map<std::string, Times> by_kind;
    std::map<std::string, std::vector<double>> hits_by_kind;
    // Holds pointers into `list`, which stays unchanged until the report below.
    std::vector<std::pair<double, const Query*>> slowest;
    for (const Query& query : list) {
      const Stopwatch watch;
      auto hits = store_->search_entries({query.text, kSearchLimit, std::nullopt});
      const Lap lap = watch.lap();
      times.add(lap);
      by_kind[query.kind].add(lap);
      // The time is recorded before the failure check, but a failure stops the run anyway.
      if (!hits) fail("search_entries failed for \"" + query.text + "\": " + hits.error());
      hits_by_kind[query.kind].push_back(static_cast<double>(hits->size()));
      slowest.emplace_back(lap.wall, &query);
    }
    const double middle = median(times.wall);
    std::printf(
        "search_entries: %zu queries over %d entries, limit %zu: %s (target: median <= "
        "20 ms: %s)\n",
        list.size(), kFillEntries, kSearchLimit, times.summary().c_str(), verdict(middle, 20));
    for (const auto& [kind, samples] : by_kind) {
      std::printf("  %-17s median %7.2f ms  p95 %7.2f ms  max %7.2f ms  median hits %2.0f\n",
                  kind.c_str(), median(samples.wall), percentile(samples.wall, 0.95),
                  percentile(samples.wall, 1.0), median(hits_by_kind[kind]));
    }
    // Common and rare queries are single vocabulary words, so `english_share` finds each in the
    // rank table.
    std::printf(
        "  a common word is in %.0f-%.0f%% of the English entries, a rare one in at most %.1f%%\n",
        100 * english_share(list, "common word", false),
        100 * english_share(list, "common word", true),
        100 * english_share(list, "rare word", true));
    // Sorts by wall time, slowest first.
    std::ranges::sort(slowest, std::greater<>(), [](const auto& pair) { return pair.first; });
    std::printf("  slowest:");
    for (std::size_t i = 0; i < 6 && i < slowest.size(); ++i) {
      std::printf("%s \"%s\" %.1f ms", i == 0 ? "" : ",", slowest[i].second->text.c_str(),
                  slowest[i].first);
    }
    std::printf("\n");
  }

  // More answers after the fill, every feed in turn: half of them the last
  // answer with 1-3 new entries on top (a refresh), half all new.
  void store_more() {
    // One shuffled order is used for every round. 600 calls over 207 feeds visit the first 186
    // feeds of the order three times and the rest twice.
    std::vector<std::size_t> order(feeds_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t i = order.size() - 1; i > 0; --i) {
      std::swap(order[i], order[random_.below(i + 1)]);
    }
    Times times, refreshes, all_new;
    for (int call = 0; call < kStoreCalls; ++call) {
      now_ += kRefreshStep;
      Feed& feed = feeds_[order[static_cast<std::size_t>(call) % order.size()]];
      std::vector<IncomingEntry> items;
      // Even calls are refreshes. Because 207 is odd, a feed's visits alternate between a refresh
      // and an all-new answer from one round to the next.
      const bool refresh = call % 2 == 0;
      if (refresh) {
        const int fresh = random_.between(1, 3);
        // The fresh entries fall within the last quarter day and go in front. The previous answer
        // follows without its last `fresh` items, so the answer stays at 20: two fresh entries
        // keep the first 18 of the last 20.
        items = new_entries(feed, fresh, kDay / 4);
        items.insert(items.end(), feed.last_answer.begin(), feed.last_answer.end() - fresh);
      } else {
        items = new_entries(feed, kAnswerSize, kDay);
      }
      const Lap lap = store_answer(feed, std::move(items));
      times.add(lap);
      (refresh ? refreshes : all_new).add(lap);
    }
    std::printf(
        "store_entries: %d answers of %d entries into %d+ stored ones: %s (target: median <= "
        "2 ms: %s)\n",
        kStoreCalls, kAnswerSize, kFillEntries, times.summary().c_str(),
        verdict(median(times.wall), 2));
    std::printf("  refreshes (1-3 new)  %s\n", refreshes.summary().c_str());
    std::printf("  all 20 new           %s\n", all_new.summary().c_str());
  }

 private:
  void open() {
    // The clock callback reads `now_`, so the store sees the simulated time. The second callback
    // answers a fixed broken-down local time, the same on every run.
    store_ = EntryStore::open(
        file_, [this] { return now_; },
        [] {
          std::tm local{};
          local.tm_year = 2025 - 1900;
          local.tm_mday = 1;
          return local;
        });
  }

  // `count` new entries of `feed`, newest first, published over the
  // `span` before now.
  std::vector<IncomingEntry> new_entries(const Feed& feed, int count, Millis span) {
    std::vector<IncomingEntry> items;
    for (int i = 0; i < count; ++i) {
      // Entry i falls within the i-th of `count` equal slices of `span`, going back from now, at a
      // random point in that slice, so items come out newest first. With span 20 and count 4, item
      // 1 lands between now-9 and now-5. `span` must be at least `count`, or `below` gets zero.
      const Millis published =
          now_ - span * i / count -
          static_cast<Millis>(random_.below(static_cast<std::size_t>(span / count)));
      items.push_back(maker_.make(feed, published));
      if (feed.language == Language::kEnglish) maker_.count_english_entry();
    }
    return items;
  }

  // Stores `items` as the feed's answer; answers the call's time.
  Lap store_answer(Feed& feed, std::vector<IncomingEntry> items) {
    // The time covers only the store call, not making the entries.
    const Stopwatch watch;
    auto states = store_->store_entries(feed.id, feed.title, items);
    const Lap done = watch.lap();
    if (!states) fail("store_entries failed: " + states.error());
    // The store must answer one state for each item handed in.
    if (states->size() != items.size()) fail("store_entries answered the wrong count");
    // Kept for the refreshes in `store_more`.
    feed.last_answer = std::move(items);
    return done;
  }

  std::vector<Query> queries() {
    std::vector<Query> out;
    const Vocabulary& english = maker_.english();
    const auto add = [&](const char* kind, std::string text) {
      out.push_back({kind, std::move(text)});
    };
    // Common: the most frequent words past the grammatical ones.
    const auto grammatical = words_of(kGrammatical);
    // Walks the ranks from the top, skipping words under four letters and the listed grammatical
    // ones, until 30 are taken.
    for (std::size_t rank = 0, added = 0; added < kQueriesPerKind; ++rank) {
      const std::string& word = english.word(rank);
      if (word.size() < 4 || std::ranges::find(grammatical, word) != grammatical.end()) continue;
      add("common word", word);
      ++added;
    }
    // Rare: from the tail of the vocabulary.
    for (std::size_t i = 0; i < kQueriesPerKind; ++i) {
      // Every third word counted from the end, all among the generated words, which are drawn the
      // least.
      add("rare word", english.word(english.size() - 1 - i * 3));
    }
    // Two words of middling frequency.
    for (int i = 0; i < kQueriesPerKind; ++i) {
      // Ranks 120 to 519; the two words may be the same.
      add("two words",
          english.word(120 + random_.below(400)) + " " + english.word(120 + random_.below(400)));
    }
    // The start of a word as it is typed: two, three and four letters.
    for (std::size_t rank = 150, words = 0; words < kQueriesPerKind / 3; rank += 37) {
      const std::string& word = english.word(rank);
      if (word.size() < 6 ||
          !std::ranges::all_of(word, [](char c) { return c >= 'a' && c <= 'z'; })) {
        continue;
      }
      for (std::size_t length = 2; length <= 4; ++length) {
        add("prefix typed", word.substr(0, length));
      }
      ++words;
    }
    // Japanese words of two characters (one character pair in the index).
    int japanese = 0;
    for (std::string_view word : words_of(kJapaneseWords)) {
      if (word.size() != 6 || japanese == kQueriesPerKind) continue;  // two 3-byte characters
      add("japanese 2-char", std::string(word));
      ++japanese;
    }
    // Accented words typed without their accents.
    int accented = 0;
    for (std::string_view word : words_of(kEuropeanHead)) {
      // The loop still runs through the whole list once 30 words are taken, adding nothing more.
      if (!is_accented(word) || word.size() < 5 || accented == kQueriesPerKind) continue;
      add("accents left off", without_accents(word));
      ++accented;
    }
    // Words no entry holds.
    for (int i = 0; i < kQueriesPerKind; ++i) {
      // "qzx", then two letters, then "vwj"; the second letter is 'a' for i below 26 and 'b' for
      // 26 to 29.
      add("no match", std::string("qzx") + static_cast<char>('a' + i % 26) +
                          static_cast<char>('a' + i / 26) + "vwj");
    }
    return out;
  }

  // The lowest or highest share of English entries holding a query word of `kind`.
  double english_share(const std::vector<Query>& list, const std::string& kind,
                       bool highest) const {
    std::map<std::string, std::size_t> rank_of;
    const Vocabulary& english = maker_.english();
    for (std::size_t rank = 0; rank < english.size(); ++rank) {
      rank_of.emplace(english.word(rank), rank);
    }
    // A kind with no queries answers 1 for the lowest share and 0 for the highest.
    double low = 1, high = 0;
    for (const Query& query : list) {
      if (query.kind != kind) continue;
      const double share = maker_.english_share(rank_of.at(query.text));
      low = std::min(low, share);
      high = std::max(high, share);
    }
    return highest ? high : low;
  }

  // Members are initialized in declaration order, so `random_` is seeded before `maker_` and
  // `make_feeds` draw from it. `folder_` exists before `file_` is built from its path. `store_` is
  // opened in the constructor body, after all of them.
  Random random_{kSeed};
  EntryMaker maker_{random_};
  std::vector<Feed> feeds_ = make_feeds(random_);
  Millis now_ = kYearStart;
  TempFolder folder_;
  fs::path file_ = folder_.path() / "entries.sqlite";
  // Declared after `folder_`, so it is destroyed first and the store is closed before its folder
  // is removed.
  std::unique_ptr<EntryStore> store_;
  std::size_t fill_bytes_ = 0;  // the texts handed to the store by the fill
};

}  // namespace

int main() {
  const Stopwatch whole;
  try {
    Bench bench;
    bench.describe();
    bench.fill();
    bench.report_size();
    bench.load();
    bench.search();
    bench.store_more();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "entry_store_bench: %s\n", failure.what.c_str());
    return 1;
  }
  // Counted from before the `Bench` was built, so it includes making the feeds and the
  // vocabularies.
  std::printf("whole run: %.0f s\n", whole.lap().wall / 1e3);
  return 0;
}
