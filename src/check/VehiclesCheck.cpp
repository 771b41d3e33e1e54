/*
 * Reads the package's tables\vehicles.bin, when it is a file, with the table's size cap, and
 * parses it with vehicles::Read. It adds one error when the file is too large or does not parse;
 * otherwise it adds one warning for each over-long .wav name in each level text of each record.
 */
#include "check/VehiclesCheck.h"

#include <string_view>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "vehicles/Table.h"

namespace check {
namespace {

constexpr std::size_t kSoundNameMax = 15;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

void CheckVehiclesTable(const sys::FileSystem& fs, const std::string& packageDir,
                        std::vector<Finding>& findings) {
  const std::string file = "tables\\vehicles.bin";
  const std::string path = packageDir + file;
  if (!fs.IsFile(path)) return;
  std::string bytes;
  vehicles::Table table;
  std::string broken;
  const unsigned code = fs.ReadAll(path, bytes, vehicles::kMaxTableBytes);
  if (code != 0 && code != sys::kErrorFileTooLarge) return;  // reported as unreadable elsewhere
  if (code != 0 || !vehicles::Read(bytes, table, &broken)) {
    // A nonzero code here can only be kErrorFileTooLarge, so the message names "size"; otherwise
    // it names the field that vehicles::Read put in `broken`.
    findings.push_back({Severity::Error, "vehicles-invalid", file, 0, {},
                        "not a table the game can load (" + (code ? "size" : broken) +
                            " is wrong): the wizard does not install it"});
    return;
  }
  // A sound is named by its file, found by the .wav that ends it.
  for (const std::string& record : table.records) {
    for (const std::string_view level : vehicles::Levels(record)) {
      const std::string folded = sys::AsciiLower(level);
      // Matching is case-blind, but the name is cut from `level` itself, so the message keeps the
      // author's spelling.
      for (std::size_t end = folded.find(".wav"); end != std::string::npos;
           end = folded.find(".wav", end + 1)) {
        std::size_t start = end;
        while (start > 0 && IsNameChar(level[start - 1])) --start;
        const std::string_view name = level.substr(start, end + 4 - start);
        // The length includes ".wav"; exactly 15 characters passes.
        if (name.size() <= kSoundNameMax) continue;
        findings.push_back({Severity::Warning, "vehicles-sound-name", file, 0, {},
                            "car " + std::string(vehicles::Name(record)) + ": the sound \"" +
                                std::string(name) + "\" is longer than the game's " +
                                std::to_string(kSoundNameMax) +
                                " characters: the game does not find it"});
      }
    }
  }
}

}  // namespace check
