#include "common/AnsiText.h"

#include "common/TonvelError.h"
#include "common/Utf8.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tonvel {

namespace {

struct CodePageState {
  std::mutex mutex;
  std::string name{DefaultAnsiCodePage};
  std::atomic<uint64_t> generation{1};  // read without the lock on every conversion
};

CodePageState& state() {
  static CodePageState s;
  return s;
}

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

class Converter {
public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (cd_ != NoConverter) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != NoConverter; }
  iconv_t get() const { return cd_; }

private:
  iconv_t cd_;
};

// Converts `in`; a character iconv refuses becomes '?', and the input moves
// on by that character (a whole UTF-8 sequence, or one byte).
std::string convert(const Converter& cd, std::string_view in, bool inputIsUtf8) {
  std::string out;
  if (!cd.ok()) return out;
  iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  out.resize(in.size() * 2 + 16);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  size_t used = 0;
  auto step = [&](char** inp, size_t* inl) {
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    size_t r = iconv(cd.get(), inp, inl, &outPtr, &outLeft);
    int err = r == static_cast<size_t>(-1) ? errno : 0;
    used = out.size() - outLeft;
    if (err == E2BIG) out.resize(out.size() * 2);
    return err;
  };
  while (inLeft > 0) {
    int err = step(&inPtr, &inLeft);
    if (err == 0 || err == E2BIG) continue;
    // EILSEQ (no mapping or malformed) or EINVAL (cut-off sequence).
    size_t skip = inputIsUtf8 ? DecodeUtf8At(std::string_view(inPtr, inLeft), 0).length : 1;
    if (used == out.size()) out.resize(out.size() * 2);
    out[used++] = '?';
    inPtr += skip;
    inLeft -= skip;
  }
  // End any shift state of the target.
  while (step(nullptr, nullptr) == E2BIG) {
  }
  out.resize(used);
  return out;
}

// iconv descriptors keep state, so each thread keeps its own pair, opened
// again when the code page changes.
struct ThreadConverters {
  uint64_t generation = 0;
  std::unique_ptr<Converter> toAnsi, fromAnsi;
  bool keepsAscii = false;  // ASCII reads the same in the code page

  void refresh() {
    CodePageState& s = state();
    if (generation == s.generation.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(s.mutex);
    toAnsi = std::make_unique<Converter>(s.name, "UTF-8");
    fromAnsi = std::make_unique<Converter>("UTF-8", s.name);
    generation = s.generation.load(std::memory_order_relaxed);
    std::string ascii(128, '\0');
    for (size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(i);
    keepsAscii = toAnsi->ok() && fromAnsi->ok() && convert(*toAnsi, ascii, true) == ascii &&
                 convert(*fromAnsi, ascii, false) == ascii;
  }
};

ThreadConverters& converters() {
  thread_local ThreadConverters c;
  c.refresh();
  return c;
}

std::string normalizedName(std::string name) {
  if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "CP" + name;
  return name;
}

} // namespace

void SetAnsiCodePage(std::string name) {
  name = normalizedName(std::move(name));
  Converter to(name, "UTF-8"), from("UTF-8", name);
  if (name.empty() || !to.ok() || !from.ok()) throw TonvelError("Unknown code page: " + name);
  CodePageState& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.name = std::move(name);
  s.generation.fetch_add(1, std::memory_order_release);
}

std::string AnsiCodePage() {
  CodePageState& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.name;
}

bool IsAscii(std::string_view text) {
  unsigned char all = 0;
  for (const char ch : text) all |= static_cast<unsigned char>(ch);
  return all < 0x80;
}

bool AnsiKeepsAscii() { return converters().keepsAscii; }

// Most texts are plain ASCII, which the usual code pages keep as it is: no
// converter for them.
std::string ToAnsi(std::string_view utf8) {
  ThreadConverters& c = converters();
  if (c.keepsAscii && IsAscii(utf8)) return std::string(utf8);
  return convert(*c.toAnsi, utf8, true);
}

std::string FromAnsi(std::string_view bytes) {
  ThreadConverters& c = converters();
  if (c.keepsAscii && IsAscii(bytes)) return std::string(bytes);
  return convert(*c.fromAnsi, bytes, false);
}

} // namespace tonvel
