// Synthetic tables of the game's vehicles.bin layout for the tests: records
// whose blocks are filled with one byte, so that a test sees which car's
// handling ended up where.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace test_support {

inline void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A record named `name` whose first level is filled with `first` and a
// second level, if any, with `second`.
inline std::string VehicleRecord(std::string_view name, char first, int levels = 1,
                                 char second = 'z') {
  std::string record;
  PutU32(record, static_cast<std::uint32_t>(36 + levels * (4 + 0x1121)));
  std::string field(name);
  field.resize(32, '\0');
  record += field;
  PutU32(record, static_cast<std::uint32_t>(levels));
  for (int level = 0; level < levels; ++level) {
    PutU32(record, 0x1121);
    record += std::string(0x1121, level == 0 ? first : second);
  }
  return record;
}

inline std::string VehicleTable(std::initializer_list<std::string> records) {
  std::string table;
  PutU32(table, 1);
  PutU32(table, static_cast<std::uint32_t>(records.size()));
  for (const std::string& record : records) table += record;
  return table;
}

}  // namespace test_support

namespace test_support {

// The vehicles.bin of the tests' packages: a table of one car of their own,
// which replaces a game's table that is none (their "game vehicles") whole.
inline const std::string& PackageVehicles() {
  static const std::string table = VehicleTable({VehicleRecord("MODCAR", 'm')});
  return table;
}

}  // namespace test_support
