/*
 * Looks up page files in the embedded asset table and restores their bytes. find_asset tries the
 * request's name, then with .html, then as a folder's index.html, then index.html itself, each by
 * exact, case-sensitive match; decompress checks the Brotli output against the recorded size.
 */
#include "host/shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>

namespace tavrin::host {
namespace {

const Asset* find_exact(std::span<const Asset> table, std::string_view name) {
  const auto found = std::ranges::find_if(table, [name](const Asset& asset) {
    // Compares against the stored path minus its leading "/", so the name "about.html" matches
    // "/about.html" and nothing else.
    return asset.path.size() == name.size() + 1 && asset.path.front() == '/' &&
           asset.path.substr(1) == name;
  });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace

const Asset* find_asset(std::span<const Asset> table, std::string_view request_path) {
  std::string name(request_path.starts_with('/') ? request_path.substr(1) : request_path);
  if (name.empty()) name = "index.html";
  for (const std::string& candidate : {name, name + ".html", name + "/index.html"}) {
    if (const Asset* asset = find_exact(table, candidate)) return asset;
  }
  return find_exact(table, "index.html");
}

std::expected<std::string, std::string> decompress(const Asset& asset) {
  std::string content(asset.size, '\0');
  size_t size = content.size();
  const auto result = BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &size,
                                              reinterpret_cast<uint8_t*>(content.data()));
  // The buffer holds exactly asset.size bytes, so output that does not fit fails the decoder, and
  // shorter output fails the size comparison.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != asset.size) {
    return std::unexpected("damaged asset " + std::string(asset.path));
  }
  return content;
}

}  // namespace tavrin::host
