/*
 * Checks, reads and writes the vehicles.bin table as raw bytes and edits single records. Read runs
 * Check, which walks the records in order and appends each one whole as it passes, and Read
 * empties the table again on failure. Write puts the version and count before the stored records
 * unchanged. Name, Find, Levels and WithFirstLevel use the fixed offsets below on records Read
 * accepted.
 */
#include "vehicles/Table.h"

#include "sys/Text.h"

namespace vehicles {
namespace {

constexpr std::size_t kLevelsAt = 4 + kNameSize;   // after size and name
// With a 32-byte name the first block starts at byte 40, and each block with its size field takes
// 4 + 0x1121 = 4389 bytes.
constexpr std::size_t kFirstBlockAt = kLevelsAt + 4;
constexpr std::size_t kBlockBytes = 4 + kBlockSize;  // with its size field

// Little-endian u32 at `at`; the caller makes sure four bytes are there.
std::uint32_t U32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The first field that is wrong, or null; `n` the record it is in (0: none).
const char* Check(std::string_view bytes, Table& table, std::uint32_t& n) {
  n = 0;
  if (bytes.size() > kMaxTableBytes) return "size";
  if (bytes.size() < 4 || U32(bytes, 0) != 1) return "version";
  if (bytes.size() < 8) return "count";
  const std::uint32_t count = U32(bytes, 4);
  // Each record takes at least one block: a larger count cannot be right.
  if (count > bytes.size() / (kFirstBlockAt + kBlockBytes)) return "count";
  std::size_t at = 8;
  for (n = 1; n <= count; ++n) {
    const std::size_t left = bytes.size() - at;
    if (left < 4) {
      n = 0;  // fewer records than counted
      return "count";
    }
    // From here on n stays set, so the message names this record.
    if (left < kFirstBlockAt) return "size";
    const std::uint32_t size = U32(bytes, at);
    const std::string_view name = bytes.substr(at + 4, kNameSize);
    const std::size_t end = name.find('\0');
    if (end == std::string_view::npos || end == 0) return "name";
    const std::uint32_t levels = U32(bytes, at + kLevelsAt);
    if (levels < 1 || levels > 2) return "levels";
    // One level needs a size of 36 + 4389 = 4425 and two need 8814; the record must also lie whole
    // within the bytes.
    if (size != kFirstBlockAt - 4 + levels * kBlockBytes || left < 4 + std::size_t{size}) return "size";
    for (std::uint32_t level = 0; level < levels; ++level) {
      if (U32(bytes, at + kFirstBlockAt + level * kBlockBytes) != kBlockSize) return "block size";
    }
    // Appended before later records are checked, so a failure leaves some records behind, which
    // Read clears.
    table.records.emplace_back(bytes.substr(at, 4 + std::size_t{size}));
    at += 4 + std::size_t{size};
  }
  n = 0;
  // Bytes left over after the counted records make the count wrong, with no record number.
  return at != bytes.size() ? "count" : nullptr;
}

}  // namespace

bool Read(std::string_view bytes, Table& table, std::string* broken) {
  table.records.clear();
  std::uint32_t n = 0;
  const char* field = Check(bytes, table, n);
  if (!field) return true;
  table.records.clear();
  // Gives, for example, "record 3: levels", or just "version" when n is 0.
  if (broken) *broken = (n ? "record " + std::to_string(n) + ": " : std::string()) + field;
  return false;
}

std::string Write(const Table& table) {
  std::string out;
  PutU32(out, 1);
  PutU32(out, static_cast<std::uint32_t>(table.records.size()));
  for (const std::string& record : table.records) out += record;
  return out;
}

std::string_view Name(std::string_view record) {
  const std::string_view name = record.substr(4, kNameSize);
  return name.substr(0, name.find('\0'));
}

std::size_t Find(const Table& table, std::string_view name) {
  std::size_t i = 0;
  while (i < table.records.size() && !sys::EqualsIgnoreCase(Name(table.records[i]), name)) ++i;
  return i;
}

std::string CarName(std::string_view model) {
  const std::size_t slash = model.find_last_of("\\/");
  if (slash != std::string_view::npos) model.remove_prefix(slash + 1);
  // Without a dot, rfind gives npos and the whole name stays. Three characters are needed so that
  // something is left after the two digits.
  model = model.substr(0, model.rfind('.'));
  if (model.size() < 3 || model[model.size() - 1] < '0' || model[model.size() - 1] > '9' ||
      model[model.size() - 2] < '0' || model[model.size() - 2] > '9')
    return {};
  std::string name(model.substr(0, model.size() - 2));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::vector<std::string_view> Levels(std::string_view record) {
  std::vector<std::string_view> levels;
  for (std::size_t at = kFirstBlockAt; at + kBlockBytes <= record.size(); at += kBlockBytes)
    levels.push_back(record.substr(at + 4, kBlockSize));
  return levels;
}

std::string WithFirstLevel(std::string_view into, std::string_view from) {
  std::string record(into.substr(0, kFirstBlockAt));
  // Only the first block and its size field are swapped. Every block is 4389 bytes, so the
  // record's size field stays right.
  record += from.substr(kFirstBlockAt, kBlockBytes);
  record += into.substr(kFirstBlockAt + kBlockBytes);
  return record;
}

}  // namespace vehicles
