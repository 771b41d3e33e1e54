// The game's table of car handling and engine sounds, tables\vehicles.bin:
// little-endian, u32 version (1), u32 count, then `count` records packed one
// after another. A record is u32 size (the bytes after it), char name[32]
// (NUL-terminated), u32 levels (1, or 2 for a boosted police-chase level),
// then `levels` blocks of u32 block size (0x1121) and that many bytes. The
// game finds a car's record by its name, without letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vehicles {

constexpr std::uint32_t kBlockSize = 0x1121;
constexpr std::size_t kNameSize = 32;
// Far above a table of every car the game has, which is below a megabyte.
constexpr std::uint64_t kMaxTableBytes = 16u << 20;

struct Table {
  // Each record whole, its size field included, byte for byte as read.
  std::vector<std::string> records;
};

// Reads `bytes` as a table, every field checked: version 1, a count equal to
// the records present, each record's size matching its levels (1 or 2) and
// their blocks of kBlockSize bytes, a name with its NUL within 32 bytes and
// something before it, and the file ending right after the last record.
// False with `table` empty and `broken` naming the first field that is wrong
// ("version", "count", "record 3: levels", ...).
bool Read(std::string_view bytes, Table& table, std::string* broken = nullptr);

// The table as the game reads it; Write(Read(bytes)) == bytes.
std::string Write(const Table& table);

// A record's name, up to its NUL.
std::string_view Name(std::string_view record);

// The first record named `name` (letter case ignored); records.size() when
// there is none.
std::size_t Find(const Table& table, std::string_view name);

// The name the game looks a car up by: its model's file name without the
// extension and its last two digits, upper-cased ("fordtco00.4ds" gives
// "FORDTCO"). Empty for a name that has no such form.
std::string CarName(std::string_view model);

// The bytes of each level's block of a record as Read accepts it, without
// their size fields.
std::vector<std::string_view> Levels(std::string_view record);

// `into` with the first level of `from` in place of its own: its name and
// further levels stay. Both records as Read accepts them.
std::string WithFirstLevel(std::string_view into, std::string_view from);

}  // namespace vehicles
