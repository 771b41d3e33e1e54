/*
 * Works out how a package's vehicle table reaches the game. The package table is compared record
 * by record with the game's original. When at most one record differs, and an original record it
 * replaces has the same name, that record's first level goes into the player's own table at the
 * car's record. Any other case gives kWhole with its reason, kUnchanged when nothing differs, and
 * kInvalid when the package table cannot be read.
 */
#include <vector>

#include "install/Plan.h"
#include "sys/Text.h"
#include "vehicles/Table.h"

namespace install {

TableMerge MergeTables(std::string_view package, const std::string* original,
                       std::string_view player, std::string_view model) {
  TableMerge merge;
  // Every fallback to copying the whole table goes through here, so kind and why are always set
  // together.
  const auto whole = [&](TableMerge::Why why) {
    merge.kind = TableMerge::kWhole;
    merge.why = why;
    return merge;
  };
  vehicles::Table theirs, own, mine;
  if (!vehicles::Read(package, theirs, &merge.broken)) {
    merge.kind = TableMerge::kInvalid;
    return merge;
  }
  if (!original) return whole(TableMerge::kNoOriginal);
  if (!vehicles::Read(*original, own)) return whole(TableMerge::kOriginalInvalid);

  // Each record of the package that the original holds byte for byte is
  // none of its car; what is left on either side differs.
  std::string matched(own.records.size(), '\0');
  std::vector<const std::string*> differing;
  for (const std::string& record : theirs.records) {
    std::size_t i = 0;
    while (i < own.records.size() && (matched[i] || own.records[i] != record)) ++i;
    if (i < own.records.size()) {
      matched[i] = 1;
    } else {
      differing.push_back(&record);
    }
  }
  std::size_t changed = 0;
  for (std::size_t i = 0; i < own.records.size(); ++i) {
    // An original record the package changed pairs with its new one.
    if (!matched[i] && (differing.size() != 1 || ++changed > 1 ||
                        !sys::EqualsIgnoreCase(vehicles::Name(own.records[i]),
                                               vehicles::Name(*differing[0])))) {
      return whole(TableMerge::kSeveral);
    }
  }
  if (differing.empty()) {
    merge.kind = TableMerge::kUnchanged;
    return merge;
  }
  if (differing.size() > 1) return whole(TableMerge::kSeveral);

  if (!vehicles::Read(player, mine)) return whole(TableMerge::kPlayerInvalid);
  const std::string car = vehicles::CarName(model);
  // With no car name, `at` equals the size, so it falls into kNoCarRecord just like a car that is
  // not found.
  const std::size_t at = car.empty() ? mine.records.size() : vehicles::Find(mine, car);
  if (at == mine.records.size()) return whole(TableMerge::kNoCarRecord);
  std::string& record = mine.records[at];
  merge.kind = TableMerge::kMerged;
  merge.record = std::string(vehicles::Name(record));
  merge.earlier = record;
  record = vehicles::WithFirstLevel(record, *differing[0]);
  merge.merged = record;
  merge.table = vehicles::Write(mine);
  return merge;
}

}  // namespace install
