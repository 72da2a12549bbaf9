/*
 * Tests asset lookup and decompression on a small table built here from Brotli-compressed strings,
 * then checks the real embedded table: three files with their content types, and an index that
 * names the script and style files by their hashed names.
 */
#include "host/shell/assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::host {
namespace {

std::vector<unsigned char> brotli(std::string_view text) {
  // Sized to Brotli's worst case for the input plus a margin, then shrunk to the bytes actually
  // written.
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                                    text.size(), reinterpret_cast<const uint8_t*>(text.data()),
                                    &size, out.data()));
  out.resize(size);
  return out;
}

// Defined before kTable in this file, so these vectors are filled before the table takes spans of
// them.
const std::vector<unsigned char> kIndexData = brotli("<p>index</p>");
const std::vector<unsigned char> kScriptData = brotli("let x = 1;");
const std::vector<unsigned char> kAboutData = brotli("<p>about</p>");
const std::vector<unsigned char> kGuideData = brotli("<p>guide</p>");

// Each size is the uncompressed length, e.g. "<p>index</p>" is 12 bytes and "let x = 1;" is 10.
const Asset kTable[] = {
    {"/index.html", "text/html", kIndexData, 12},
    {"/assets/app.js", "text/javascript", kScriptData, 10},
    {"/about.html", "text/html", kAboutData, 12},
    {"/guide/index.html", "text/html", kGuideData, 12},
};

// Traces the fallbacks: "/about" misses "about" and finds "about.html"; "/guide" misses "guide"
// and "guide.html" and finds "guide/index.html"; a name with no match falls back to the index.
TEST(FindAsset, FollowsTheFallbacksInOrder) {
  const struct {
    std::string_view request;
    std::string_view served;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/assets/app", "/index.html"},  // no extension guessing beyond .html
      {"/favicon.svg", "/index.html"},
      {"/about", "/about.html"},
      {"/guide", "/guide/index.html"},
      {"/ASSETS/app.js", "/index.html"},  // exact, case-sensitive names
      {"assets/app.js", "/assets/app.js"},
  };
  for (const auto& c : cases) {
    const Asset* asset = find_asset(kTable, c.request);
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
  }
}

TEST(FindAsset, NothingWithoutAnIndex) {
  // Dropping the first entry removes "/index.html", so even the final fallback misses.
  EXPECT_EQ(find_asset(std::span(kTable).subspan(1), "/nothing"), nullptr);
}

TEST(Decompress, RestoresTheOriginalBytes) {
  EXPECT_EQ(decompress(kTable[1]), "let x = 1;");
}

// Two kinds of damage: bytes that are not a Brotli stream, and a valid stream whose stated size of
// 11 exceeds its 10 decoded bytes, which the decoder accepts and only the length comparison
// rejects.
TEST(Decompress, RefusesDamagedData) {
  const unsigned char garbage[] = {0xff, 0x00, 0x13, 0x37};
  EXPECT_FALSE(decompress(Asset{"/x", "text/html", garbage, 4}).has_value());
  // A size that disagrees with the data is damage too.
  EXPECT_FALSE(decompress(Asset{"/x", "text/html", kScriptData, 11}).has_value());
}

TEST(EmbeddedPageAssets, HoldsThePageFilesWithTheirTypes) {
  const auto assets = embedded_page_assets();
  // Pins the count, so a page build that adds or drops a file fails here.
  ASSERT_EQ(assets.size(), 3u);
  const struct {
    std::string_view path, type, marker;
  } expected[] = {
      {"/index.html", "text/html", "id=\"root\""},
      {"/assets/index-60601126.js", "text/javascript", ""},
      {"/assets/index-a297a560.css", "text/css", ""},
  };
  for (const auto& e : expected) {
    const Asset* asset = find_asset(assets, e.path);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->path, e.path);
    EXPECT_EQ(asset->content_type, e.type);
    const auto content = decompress(*asset);
    ASSERT_TRUE(content.has_value()) << e.path;
    EXPECT_FALSE(content->empty());
    // An empty marker is found at position 0, so the script and style entries only need to be
    // non-empty.
    EXPECT_NE(content->find(e.marker), std::string::npos) << e.path;
  }
  // Requesting "/" must serve the index, and its text must name both hashed files.
  const auto index = decompress(*find_asset(assets, "/"));
  EXPECT_NE(index->find("/assets/index-60601126.js"), std::string::npos);
  EXPECT_NE(index->find("/assets/index-a297a560.css"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::host
