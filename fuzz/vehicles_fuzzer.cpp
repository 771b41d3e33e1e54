// The game's vehicles.bin as the install and the checker read it: what it
// accepts writes back byte for byte, a car's first level moves between any
// two of its records without breaking the table, and what it refuses names
// the field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "vehicles/Table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vehicles::Table table;
  std::string broken;
  if (!vehicles::Read(bytes, table, &broken)) {
    FUZZ_CHECK(table.records.empty());
    FUZZ_CHECK(!broken.empty());
    return 0;
  }
  FUZZ_CHECK(vehicles::Write(table) == bytes);
  if (table.records.empty()) return 0;
  const std::size_t last = table.records.size() - 1;
  FUZZ_CHECK(vehicles::Find(table, vehicles::Name(table.records[last])) <= last);
  table.records[0] = vehicles::WithFirstLevel(table.records[0], table.records[last]);
  vehicles::Table again;
  FUZZ_CHECK(vehicles::Read(vehicles::Write(table), again));
  FUZZ_CHECK(again.records == table.records);
  return 0;
}
