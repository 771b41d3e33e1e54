/*
 * Tests reading and writing vehicle tables. A sample table of three records must read and write
 * back byte for byte, and so must an empty one. Each corrupted field must make Read fail, name
 * that field, and leave the table empty. Find must match names without regard to case and stop at
 * the NUL. CarName and WithFirstLevel are checked on small cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "VehicleTables.h"
#include "vehicles/Table.h"

namespace {

using test_support::PutU32;
using test_support::VehicleRecord;
using test_support::VehicleTable;

// The four bytes PutU32 writes for a value, used to overwrite a field in place.
std::string Bytes(std::uint32_t value) {
  std::string out;
  PutU32(out, value);
  return out;
}

// Three cars, one with a boosted second level; a name padded with bytes after
// its NUL, as editors leave them.
std::string Sample() {
  std::string odd = VehicleRecord("Ford", 'c');
  // The name starts 4 bytes into the record, so this is byte 10 of "Ford", after its NUL. Read,
  // Write and Find must all leave it alone.
  odd[4 + 10] = 'x';
  return VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("police", 'b', 2, 'B'), odd});
}

TEST(VehiclesTable, ReadsAndWritesBackByteForByte) {
  for (const std::string& bytes : {Sample(), VehicleTable({})}) {
    vehicles::Table table;
    std::string broken;
    ASSERT_TRUE(vehicles::Read(bytes, table, &broken)) << broken;
    EXPECT_EQ(vehicles::Write(table), bytes);
  }
  vehicles::Table table;
  ASSERT_TRUE(vehicles::Read(Sample(), table));
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(vehicles::Name(table.records[1]), "police");
  // The 4 is the record's own size field; a two-level record holds 0x226E bytes after it and a
  // one-level record 0x1149.
  EXPECT_EQ(table.records[1].size(), 4u + 0x226E);
  EXPECT_EQ(table.records[0].size(), 4u + 0x1149);
}

TEST(VehiclesTable, RefusesEachBrokenField) {
  const std::string good = Sample();
  // The 8 header bytes hold the version at offset 0 and the count at 4, followed by the first
  // record's size field and its 0x1149 bytes.
  const std::size_t second = 8 + 4 + 0x1149;  // where the second record starts
  const auto with = [&](std::size_t at, const std::string& bytes) {
    std::string out = good;
    // Overwrites without changing the length, so only the named field breaks and the rest of the
    // file stays valid.
    out.replace(at, bytes.size(), bytes);
    return out;
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* broken;
  } cases[] = {
      {"empty file", "", "version"},
      {"version 2", with(0, Bytes(2)), "version"},
      {"version 0", with(0, Bytes(0)), "version"},
      {"no count", good.substr(0, 6), "count"},
      {"count too high", with(4, Bytes(4)), "count"},
      {"count one above two-level records", VehicleTable({VehicleRecord("A", 'a', 2)}).replace(4, 4, Bytes(2)),
       "count"},
      {"count too low", with(4, Bytes(2)), "count"},
      {"count absurd", with(4, Bytes(0xFFFFFFFF)), "count"},
      {"bytes after the last record", good + "x", "count"},
      {"file cut inside a record", good.substr(0, good.size() - 1), "record 3: size"},
      {"size off by one", with(second, Bytes(0x226F)), "record 2: size"},
      {"size of one level with two", with(second, Bytes(0x1149)), "record 2: size"},
      {"levels 0", with(second + 36, Bytes(0)), "record 2: levels"},
      {"levels 3", with(second + 36, Bytes(3)), "record 2: levels"},
      {"first block size", with(second + 40, Bytes(0x1120)), "record 2: block size"},
      {"second block size", with(second + 44 + 0x1121, Bytes(0x1122)), "record 2: block size"},
      {"name without NUL", with(8 + 4, std::string(32, 'N')), "record 1: name"},
      {"empty name", with(8 + 4, std::string(1, '\0')), "record 1: name"},
  };
  for (const auto& c : cases) {
    vehicles::Table table;
    // A record left from before shows that a failed Read empties the table rather than keeping old
    // contents.
    table.records.push_back("stale");
    std::string broken;
    EXPECT_FALSE(vehicles::Read(c.bytes, table, &broken)) << c.what;
    EXPECT_EQ(broken, c.broken) << c.what;
    EXPECT_TRUE(table.records.empty()) << c.what;
  }
}

TEST(VehiclesTable, FindsByNameWithoutCaseUpToTheNul) {
  vehicles::Table table;
  ASSERT_TRUE(vehicles::Read(Sample(), table));
  EXPECT_EQ(vehicles::Find(table, "fordtco"), 0u);
  EXPECT_EQ(vehicles::Find(table, "POLICE"), 1u);
  EXPECT_EQ(vehicles::Find(table, "ford"), 2u);  // the bytes after its NUL are no part
  // No name matches "FORDT", and the result equals the record count of 3, which is what Find
  // returns when nothing is found.
  EXPECT_EQ(vehicles::Find(table, "FORDT"), 3u);
}

TEST(VehiclesTable, CarNameIsTheModelLessDigitsAndExtension) {
  const struct {
    const char* model;
    const char* name;
  } cases[] = {
      {"fordtco00.4ds", "FORDTCO"}, {"ForAca00.4ds", "FORACA"}, {"miller00.4ds", "MILLER"},
      {"fordTrun.4ds", ""},         {"00.4ds", ""},             {"car1.4ds", ""},
      {"x12", "X"},
  };
  for (const auto& c : cases) EXPECT_EQ(vehicles::CarName(c.model), c.name) << c.model;
}

TEST(VehiclesTable, FirstLevelMovesAndNameAndFurtherLevelsStay) {
  const std::string into = VehicleRecord("Police", 'p', 2, 'P');
  // The expected record keeps the name "Police" and the second level 'P', but takes its first
  // level 'm' from the second argument.
  const std::string merged = vehicles::WithFirstLevel(into, VehicleRecord("MOD", 'm'));
  EXPECT_EQ(merged, VehicleRecord("Police", 'm', 2, 'P'));
}

}  // namespace
