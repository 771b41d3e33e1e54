// The record of installations as the undo reads it: anything it accepts
// stays inside the game folder, writes back to the same record, and an undo
// over it touches nothing outside the game folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeFileSystem.h"
#include "FuzzCheck.h"
#include "install/Record.h"
#include "install/Restore.h"

namespace {

const std::string kGame = "C:\\Game\\";

bool Inside(const std::string& path) { return path.compare(0, kGame.size(), kGame) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  install::Record record;
  if (!install::ParseRecord(bytes, record)) {
    FUZZ_CHECK(record.installations.empty());
    return 0;
  }
  for (const install::Installation& entry : record.installations) {
    for (const install::RecordedFile& file : entry.files) {
      FUZZ_CHECK(install::IsSafeRecordPath(file.path));
      FUZZ_CHECK(!install::IsInBackupFolder(file.path));
      if (!file.before.copy.empty()) {
        FUZZ_CHECK(install::IsSafeRecordPath(file.before.copy));
        FUZZ_CHECK(install::IsInBackupFolder(file.before.copy));
      }
    }
  }
  const std::string text = install::FormatRecord(record);
  install::Record again;
  FUZZ_CHECK(install::ParseRecord(text, again));
  FUZZ_CHECK(install::FormatRecord(again) == text);

  // Every file the record names, and its copy, exists with some content.
  test_support::FakeFileSystem fs;
  fs.AddFile(kGame + install::kRecordFile, bytes);
  fs.AddFile("C:\\Windows\\system.ini", "outside");
  if (!record.installations.empty()) {
    for (const install::RecordedFile& file : record.installations.back().files) {
      fs.AddFile(kGame + file.path, file.path);
      if (!file.before.copy.empty()) fs.AddFile(kGame + file.before.copy, file.before.copy);
    }
  }
  fs.ClearLog();
  install::RestoreNewest(fs, kGame);
  for (const std::string& step : fs.log()) {
    const std::size_t arrow = step.find(" -> ");
    const std::string target =
        arrow != std::string::npos ? step.substr(arrow + 4) : step.substr(step.find(' ') + 1);
    FUZZ_CHECK(Inside(target));
  }
  FUZZ_CHECK(fs.Content("C:\\Windows\\system.ini") == std::string("outside"));
  return 0;
}
