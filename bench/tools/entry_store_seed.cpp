// Fills an entry store file with synthetic entries for the window
// benchmarks (bench/stored_start_bench.py): a store of 100,000 entries as a
// year of a dashboard's feeds leaves it, without a year of fetching.
//
//   entry_store_seed <file> <feeds> <entries>
//       adds <entries> entries to the store at <file> (created as needed),
//       spread evenly over the feeds feed-1 ... feed-<feeds> (the ids the
//       benchmark's documents give their feeds) and stored as the page
//       stores them: in answers of 20 entries, oldest first
//   entry_store_seed words <rank>...
//       prints the word of each rank of the vocabulary, one a line, so the
//       benchmark can search for words of a known frequency
//
// Titles of 6-10 words and texts of 40-120 words are drawn from a fixed
// seed with a Zipf-like spread from a vocabulary of 4,096 made-up words
// (three syllables each), so a word's rank says how many entries hold it.
// Nothing is printed while seeding: the benchmark prints the figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/entries/entry_store.h"

namespace {

using tavrin::host::entries::EntryStore;
using tavrin::host::entries::IncomingEntry;
using tavrin::host::entries::Millis;

constexpr std::uint64_t kSeed = 20240115;
constexpr std::size_t kAnswerSize = 20;
constexpr std::string_view kSyllables[] = {"ka",  "lo",  "mi", "ren", "tas", "vel", "dor", "pin",
                                           "sul", "bra", "ne", "ot",  "fi",  "gar", "zu",  "hem"};
constexpr std::size_t kSyllableCount = std::size(kSyllables);
constexpr std::size_t kVocabularySize = kSyllableCount * kSyllableCount * kSyllableCount;
constexpr Millis kHour = 60 * 60 * 1000;

// Three syllables, one for each base-16 digit of the rank: every rank its own word.
std::string word(std::size_t rank) {
  std::string text;
  for (int digit = 0; digit < 3; ++digit, rank /= kSyllableCount) {
    text += kSyllables[rank % kSyllableCount];
  }
  return text;
}

class Words {
 public:
  // A rank with P(rank) falling as 1 / (rank + 1).
  std::size_t rank() {
    const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    const auto drawn = static_cast<std::size_t>(
        std::exp(unit * std::log(static_cast<double>(kVocabularySize) + 1.0)));
    return std::min(drawn, kVocabularySize) - 1;
  }
  int between(int lo, int hi) {
    return lo + static_cast<int>(engine_() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  std::string sentence(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) {
      if (n > 0) text += ' ';
      text += word(rank());
    }
    return text;
  }

 private:
  std::mt19937_64 engine_{kSeed};
};

std::string rfc3339(Millis at) {
  const std::time_t seconds = static_cast<std::time_t>(at / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

Millis now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int seed(const char* path, long feeds, long entries) {
  auto store = EntryStore::open(path, now_ms, [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  });
  Words words;
  const Millis now = now_ms();
  const long per_feed = (entries + feeds - 1) / feeds;
  long left = entries;
  for (long feed = 1; feed <= feeds && left > 0; ++feed) {
    const std::string feed_id = "feed-" + std::to_string(feed);
    const std::string feed_title = "Feed " + std::to_string(feed);
    // Oldest first, as the answers came over the year; each entry a little
    // under a day older than the next.
    for (long first = 0; first < per_feed && left > 0; first += kAnswerSize) {
      std::vector<IncomingEntry> answer;
      for (long i = first; i < per_feed && i < first + static_cast<long>(kAnswerSize) && left > 0;
           ++i, --left) {
        const long age = per_feed - i;
        IncomingEntry entry;
        entry.link = "https://archive.example.org/" + feed_id + "/" + std::to_string(i);
        entry.key = "link:" + entry.link;
        entry.id = "seed-" + std::to_string(feed) + "-" + std::to_string(i);
        entry.title = words.sentence(words.between(6, 10));
        entry.title[0] = static_cast<char>(entry.title[0] - 'a' + 'A');
        entry.description = words.sentence(words.between(40, 120)) + ".";
        entry.pub_date = rfc3339(now - age * 17 * kHour);
        entry.text = entry.title + " " + entry.description;
        answer.push_back(std::move(entry));
      }
      auto stored = store->store_entries(feed_id, feed_title, answer);
      if (!stored) {
        std::fprintf(stderr, "%s: %s\n", feed_id.c_str(), stored.error().c_str());
        return 1;
      }
    }
  }
  if (auto notice = store->take_notice()) std::fprintf(stderr, "%s\n", notice->c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "words") {
    for (int at = 2; at < argc; ++at) {
      std::printf("%s\n", word(std::strtoul(argv[at], nullptr, 10) % kVocabularySize).c_str());
    }
    return 0;
  }
  if (argc == 4) return seed(argv[1], std::atol(argv[2]), std::atol(argv[3]));
  std::printf("usage: %s <file> <feeds> <entries> | words <rank>...\n", argv[0]);
  return argc == 1 ? 0 : 2;
}
