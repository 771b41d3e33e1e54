/*
 * Implements the platform-independent parts of FileSystem: case folding, temporary-file names,
 * retrying of refused operations, sorted listings, and defaults for the optional virtual methods.
 * The defaults rest on the pure methods. ReadChunks reads through ReadAll, ReadableSize through
 * ReadChunks, and OpenSource and FileSize through ReadableSize, so a subclass with only the pure
 * methods can still read, while writing defaults answer 50.
 */
#include "sys/FileSystem.h"

#include <algorithm>
#include <limits>

#include "sys/Errors.h"
#include "sys/Text.h"

namespace sys {
namespace {

// Simple lower-case mapping of the letters that occur in the names players
// use: ASCII, Latin-1, Latin Extended-A (all of code page 1252), basic Greek
// and Cyrillic.
char16_t Lower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
  // Latin-1 capitals 0xC0 to 0xDE map 0x20 up, with 0xD7 left out.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  // The one Latin-1 small letter whose capital lies elsewhere, outside the range above.
  if (c == 0x178) return 0xFF;
  const bool even = (c & 1) == 0;
  // In these Latin Extended-A ranges the capital is the even code point and its small letter the
  // next one: 0x100 becomes 0x101, and 0x101 stays.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return even ? static_cast<char16_t>(c + 1) : c;
  }
  // Here the pairs start on odd code points: 0x139 becomes 0x13A, and 0x13A stays.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return even ? c : static_cast<char16_t>(c + 1);
  }
  // Greek capitals lie 0x20 below their small letters, with 0x3A2 left out.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  // Cyrillic 0x400 to 0x40F lie 0x50 below theirs, so 0x400 becomes 0x450.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

}  // namespace

std::string FoldCase(std::string_view name) {
  bool plain = true;
  for (char ch : name) {
    // Any byte of 0x80 or above belongs to a multi-byte UTF-8 sequence, so only pure ASCII takes
    // the fast path.
    if (static_cast<unsigned char>(ch) >= 0x80) {
      plain = false;
      break;
    }
  }
  if (plain) return AsciiLower(name);
  std::u16string wide = Utf8ToUtf16(name);
  for (char16_t& c : wide) c = Lower(c);
  return Utf16ToUtf8(wide);
}

namespace {

constexpr std::string_view kTemporaryPrefix = "~quorrel-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// Reads a decimal number without leading zeros that fits in 32 bits from the
// front of `text`, dropping it from there.
bool TakeNumber(std::string_view& text, std::uint32_t& value) {
  std::size_t length = 0;
  std::uint64_t number = 0;
  while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
    number = number * 10 + static_cast<std::uint64_t>(text[length] - '0');
    // Checked after each digit, so the 64-bit number never grows past 32 bits by more than one
    // step and cannot overflow.
    if (number > std::numeric_limits<std::uint32_t>::max()) return false;
    ++length;
  }
  // "0" alone is accepted and "07" is not, so each number has one spelling.
  if (length == 0 || (length > 1 && text[0] == '0')) return false;
  value = static_cast<std::uint32_t>(number);
  text.remove_prefix(length);
  return true;
}

}  // namespace

std::string TemporaryFileName(std::uint32_t pid, std::uint32_t n) {
  return std::string(kTemporaryPrefix) + std::to_string(pid) + "-" + std::to_string(n) +
         std::string(kTemporarySuffix);
}

bool ParseTemporaryFileName(std::string_view name, std::uint32_t& pid) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  std::uint32_t process = 0;
  std::uint32_t n = 0;
  // "~quorrel-12-3.tmp" gives pid 12. "~quorrel-0-3.tmp", "~quorrel-12-03.tmp" and
  // "~quorrel-12-3.tmp.bak" are rejected.
  if (!TakeNumber(name, process) || process == 0) return false;
  if (name.empty() || name[0] != '-') return false;
  name.remove_prefix(1);
  if (!TakeNumber(name, n) || name != kTemporarySuffix) return false;
  pid = process;
  return true;
}

unsigned RetryWhileRefused(const std::function<unsigned()>& attempt,
                           const std::function<void(unsigned)>& sleep, unsigned budgetMs) {
  return RetryWhileRefusedWithin(attempt, sleep, budgetMs);
}

unsigned RetryWhileRefusedWithin(const std::function<unsigned()>& attempt,
                                 const std::function<void(unsigned)>& sleep, unsigned& budgetMs) {
  // Short waits first: a scanner usually lets go within a few milliseconds.
  unsigned step = 10;
  unsigned result = attempt();
  // Only sharing violations and access denied are retried. Any other result, success included,
  // returns at once, and a budget of 0 allows only the first attempt.
  while ((result == kErrorSharingViolation || result == kErrorAccessDenied) && budgetMs > 0) {
    const unsigned wait = std::min(step, budgetMs);
    sleep(wait);
    budgetMs -= wait;
    // Waits double from 10 ms to at most 200 ms, each capped by what is left. A 2000 ms budget
    // gives 10, 20, 40, 80 and 160, eight waits of 200 and a last of 90: 14 sleeps and 15
    // attempts.
    step = std::min(step * 2, 200u);
    result = attempt();
  }
  return result;
}

namespace {

// The names of the visible files (or folders) among `entries`, in list-box
// order.
std::vector<std::string> VisibleSorted(std::vector<FileSystem::Entry> entries, bool folders) {
  // Sorted by key once rather than folding both names at each comparison;
  // the order is ListBoxLess's.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(entries.size());
  for (FileSystem::Entry& entry : entries) {
    if (entry.hidden || entry.folder != folders) continue;
    keyed.emplace_back(FoldCase(entry.name), std::move(entry.name));
  }
  // Pairs compare by folded name, then by the name itself, the order ListBoxLess gives.
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> names;
  names.reserve(keyed.size());
  for (auto& entry : keyed) names.push_back(std::move(entry.second));
  return names;
}

}  // namespace

unsigned FileSystem::Move(const std::string&, const std::string&) { return kErrorNotSupported; }

unsigned& FileSystem::RetryBudget(unsigned& own) const {
  // own is refilled with 2000 on every call, and the caller must keep it alive while it uses the
  // returned reference.
  own = 2000;
  return sharedRetryMs_ != nullptr ? *sharedRetryMs_ : own;
}

std::vector<std::string> FileSystem::ListFiles(const std::string& folder) const {
  return VisibleSorted(ListEntries(folder), false);
}

std::vector<std::string> FileSystem::ListFolders(const std::string& folder) const {
  return VisibleSorted(ListEntries(folder), true);
}

bool ListBoxLess(const std::string& a, const std::string& b) {
  const std::string fa = FoldCase(a);
  const std::string fb = FoldCase(b);
  // Names equal after folding, such as "Abc" and "abc", fall back to their raw bytes, so no two
  // distinct names compare equal.
  if (fa != fb) return fa < fb;
  return a < b;
}

}  // namespace sys

// --- The record of installations and its undo: defaults for file systems
// that do not write.
namespace sys {

unsigned FileSystem::ReadChunks(const std::string& path,
                                const std::function<void(std::string_view)>& sink) const {
  std::string bytes;
  // No size limit applies. The whole file reaches sink in one call, and only when the read
  // succeeds.
  const unsigned code = ReadAll(path, bytes, std::numeric_limits<std::uint64_t>::max());
  if (code == 0) sink(bytes);
  return code;
}

unsigned FileSystem::WriteAll(const std::string&, std::string_view) { return kErrorNotSupported; }
unsigned FileSystem::RemoveFile(const std::string&) { return kErrorNotSupported; }
unsigned FileSystem::RemoveFolder(const std::string&) { return kErrorNotSupported; }
bool FileSystem::IsHeld(const std::string&) const { return false; }
unsigned FileSystem::Stage(const std::string&, const std::string&, std::string&,
                           const std::function<void(std::string_view)>&) {
  return kErrorNotSupported;
}
unsigned FileSystem::Place(const std::string&, const std::string&, bool) {
  return kErrorNotSupported;
}
unsigned FileSystem::ReadableSize(const std::string& path, std::uint64_t& size) const {
  size = 0;
  // A folder answers 5 and a missing entry 2 before any read is tried.
  if (!IsFile(path)) return IsFolder(path) ? kErrorAccessDenied : kErrorFileNotFound;
  return ReadChunks(path, [&size](std::string_view piece) { size += piece.size(); });
}
FileSystem::Kind FileSystem::KindOf(const std::string& path) const {
  if (IsFile(path)) return Kind::kFile;
  return IsFolder(path) ? Kind::kFolder : Kind::kNone;
}
std::unique_ptr<FileSystem::Source> FileSystem::OpenSource(const std::string& path,
                                                           unsigned& code) const {
  std::uint64_t size = 0;
  code = ReadableSize(path, size);
  if (code != 0) return nullptr;
  return std::make_unique<Source>(this, path, size);
}
unsigned FileSystem::StageSource(const Source& from, const std::string& to, std::string& staged,
                                 const std::function<void(std::string_view)>& sink) {
  // The open Source is not used; the file is staged by its path and so opened again.
  return Stage(from.path(), to, staged, sink);
}
unsigned FileSystem::FileSize(const std::string& path, std::uint64_t& size) const {
  return ReadableSize(path, size);
}
unsigned FileSystem::FreeSpace(const std::string&, std::uint64_t& bytes) const {
  bytes = 0;
  return kErrorNotSupported;
}
std::unique_ptr<FileSystem::Hold> FileSystem::HoldExclusively(const std::string&,
                                                              unsigned& code) {
  code = 0;
  // Every hold is granted with code 0; nothing is locked or created.
  return std::make_unique<Hold>();
}

}  // namespace sys
