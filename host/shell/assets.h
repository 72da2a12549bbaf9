#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tavrin::host {

// One page file as linked into the executable: Brotli-compressed at build
// time by tools/embed_assets, decompressed each time it is served.
struct Asset {
  std::string_view path;          // URL path with its leading "/", e.g. "/index.html"
  std::string_view content_type;  // sent with the file, e.g. "text/html"
  std::span<const unsigned char> brotli;
  std::size_t size;  // length of the decompressed file
};

// The three page files, generated from the page build.
std::span<const Asset> embedded_page_assets();

// Picks the asset that answers a request for `request_path` (a URL path such
// as "/" or "/assets/x.js"): the path without its leading "/" ("index.html"
// when empty), else that name + ".html", else name + "/index.html", else
// "index.html" itself. Null only when the table has no "/index.html".
const Asset* find_asset(std::span<const Asset> table, std::string_view request_path);

// The asset's original bytes. Fails when the compressed data is damaged.
std::expected<std::string, std::string> decompress(const Asset& asset);

}  // namespace tavrin::host
