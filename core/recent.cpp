#include "core/recent.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/safewrite.h"
#include "core/text.h"

namespace zt {
namespace {

constexpr int kFormat = 1;
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD, for a byte that is no UTF-8

// A note on standard error: the list goes on without the store.
void note(const std::string& text) {
  std::fprintf(stderr, "zorvan-tags: %s\n", text.c_str());
  std::fflush(stderr);
}

// The store as written: the format and the texts, compact JSON.
std::string storeBytes(const Strings& texts) {
  std::string out = "{\"format\":" + std::to_string(kFormat) + ",\"texts\":[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    appendJsonString(out, texts[i]);
  }
  return out + "]}";
}

// The bytes of the store without any text.
std::ptrdiff_t emptyStoreSize() {
  static const std::ptrdiff_t size = std::ptrdiff_t(storeBytes({}).size());
  return size;
}

// Whether a JSON value is the number n, written as an integer or not.
bool isNumber(const nlohmann::json& v, int n) {
  return (v.is_number_integer() || v.is_number_unsigned()) ? v.get<std::int64_t>() == n
                                                           : v.is_number_float() && v.get<double>() == n;
}

}  // namespace

// What one text adds to the store, counted without writing it: see
// appendJsonString.
std::ptrdiff_t RecentOutputs::storedSize(const std::string& text) {
  std::ptrdiff_t bytes = 2;
  for (std::ptrdiff_t at = 0, n = std::ptrdiff_t(text.size()); at < n;) {
    const auto c = (unsigned char)text[size_t(at)];
    if (c >= 0x80) {
      const std::ptrdiff_t len = charLength(text, at);
      bytes += len == 1 ? std::ptrdiff_t(sizeof kReplacement - 1) : len;
      at += len;
      continue;
    }
    ++at;
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') bytes += 2;
    else if (c < 0x20) bytes += 6;
    else bytes += 1;
  }
  return bytes;
}

void RecentOutputs::load() {
  texts_.clear();
  sizes_.clear();
  const std::filesystem::path file = pathFromUtf8(path_);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    note(fill("no recent outputs at %1 yet; starting with none", {path_}));
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes;
  // No more than eight times the largest store: a bigger file is damaged.
  char chunk[64 * 1024];
  while (in && bytes.size() < size_t(kMaxBytes * 8)) {
    in.read(chunk, std::streamsize(std::min(sizeof chunk, size_t(kMaxBytes * 8) - bytes.size())));
    bytes.append(chunk, size_t(in.gcount()));
  }
  if (!in && !in.eof()) {
    note(fill("cannot read the recent outputs %1: %2; starting with none",
              {path_, std::generic_category().message(errno)}));
    return;
  }
  const nlohmann::json root = nlohmann::json::parse(bytes, nullptr, false);
  const auto damaged = [&] { note(fill("the recent outputs %1 are damaged; starting with none", {path_})); };
  if (root.is_discarded() || !root.is_object() || !root.contains("format") || !isNumber(root["format"], kFormat) ||
      !root.contains("texts") || !root["texts"].is_array())
    return damaged();
  Strings read;
  for (const nlohmann::json& v : root["texts"]) {
    if (!v.is_string()) return damaged();
    read.push_back(v.get<std::string>());
  }
  // Added oldest first, so the limits hold whatever the file says.
  for (auto it = read.crbegin(); it != read.crend(); ++it) add(*it);
}

bool RecentOutputs::save() const {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(pathFromUtf8(path_), ec).parent_path();
  std::filesystem::create_directories(folder, ec);
  std::string reason;
  if (!writeWhole(path_, storeBytes(texts_), &reason)) {
    note(fill("cannot write the recent outputs %1: %2", {path_, reason}));
    return false;
  }
  return true;
}

bool RecentOutputs::add(const std::string& text) {
  if (text.empty() || (!texts_.empty() && texts_.front() == text)) return false;  // nothing moves
  // A text that would make the store too big alone cannot be kept; it does
  // not push the others out either.
  const std::ptrdiff_t size = storedSize(text);
  if (emptyStoreSize() + size > kMaxBytes) return false;
  if (const auto at = std::find(texts_.begin(), texts_.end(), text); at != texts_.end()) {
    sizes_.erase(sizes_.begin() + (at - texts_.begin()));
    texts_.erase(at);
  }
  texts_.insert(texts_.begin(), text);
  sizes_.insert(sizes_.begin(), size);
  // Newest first, as many as fit; texts after the first take a comma each.
  std::ptrdiff_t bytes = emptyStoreSize();
  size_t keep = 0;
  while (keep < texts_.size() && keep < size_t(kMaxTexts)) {
    const std::ptrdiff_t more = sizes_[keep] + (keep ? 1 : 0);
    if (bytes + more > kMaxBytes) break;
    bytes += more;
    ++keep;
  }
  texts_.resize(keep);
  sizes_.resize(keep);
  return true;
}

std::string RecentOutputs::caption(const std::string& text) { return shortened(firstLine(text), 40); }

}  // namespace zt
