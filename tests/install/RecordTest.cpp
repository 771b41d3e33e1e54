// The record's text: what it writes, reads back, and refuses.
#include <gtest/gtest.h>

#include <string>

#include "install/Record.h"
#include "sys/Sha256.h"
#include "sys/WinPath.h"

namespace {

using install::Before;
using install::Installation;
using install::Record;
using install::RecordedFile;

// Builds a two-installation record that covers each Before kind, an empty eighth target, a
// non-ASCII car name, a folder inside install_backup and an installation with no folders, so the
// round trip and the refusal cases below both start from text that holds every shape. Ids 1 and 3
// show that ids need only rise, not follow on.
Record Sample() {
  Installation first;
  first.id = 1;
  first.date = "2026-12-17 08:31:05";
  first.car = "Demo Roadster";
  first.author = "Quorrel Demo Team";
  first.package = "C:\\Mods\\Roadster\\";
  first.row = "Bolt Ace Tudor";
  // Eight targets, the last one empty; the refusal case "seven targets" shows they are written on
  // one line, joined by '|', and that exactly this many are read back.
  first.targets = {"car1.4ds", "car1_lod.4ds", "car1_wreck.4ds", "car_on.wav",
                   "car_off.wav", "car_0.wav", "car_1.wav", ""};
  first.language = "english";
  // A folder may lie inside install_backup, but the refusal cases reject a folder that is
  // install_backup itself, in any case of letters.
  first.folders = {"maps\\body", "install_backup\\body"};
  first.files = {
      {"models\\car1.4ds", sys::Sha256Hex("pkg"), {Before::kSaved, sys::Sha256Hex("orig"),
                                                   "install_backup\\car1.4ds"}},
      {"maps\\body\\door.tga", sys::Sha256Hex("door"), {}},
      {"sounds\\car_on.wav", sys::Sha256Hex("on"), {Before::kUnsaved, "", ""}},
      {"tables\\vehicles.bin", sys::Sha256Hex("v"),
       {Before::kFound, sys::Sha256Hex("orig v"), "install_backup\\vehicles.bin"}},
  };
  // Copied from the first, so only the overridden fields differ. The second's model backup sits
  // under install_backup\quorrel-record\3\, and its saved hash is the first installation's written
  // hash, as when one installation covers another's file.
  Installation second = first;
  second.id = 3;
  second.car = "Škoda 1000 MB";
  second.language = "cesky";
  second.folders = {};
  second.files = {{"models\\car1.4ds", sys::Sha256Hex("pkg 2"),
                   {Before::kSaved, sys::Sha256Hex("pkg"),
                    "install_backup\\quorrel-record\\3\\models\\car1.4ds"}}};
  return Record{{first, second}};
}

// Compares by formatted text, so two records count as equal when FormatRecord writes them the same
// way. This relies on FormatRecord giving the same text each time, and it ignores anything
// FormatRecord does not write.
bool Same(const Record& a, const Record& b) {
  return install::FormatRecord(a) == install::FormatRecord(b);
}

TEST(Record, ReadsBackWhatItWrites) {
  const Record sample = Sample();
  const std::string text = install::FormatRecord(sample);
  Record read;
  std::string why;
  // The third argument receives the reason for a refusal, shown here if parsing fails.
  ASSERT_TRUE(install::ParseRecord(text, read, &why)) << why;
  ASSERT_EQ(read.installations.size(), 2u);
  EXPECT_TRUE(Same(read, sample));
  EXPECT_EQ(read.installations[1].car, "Škoda 1000 MB");
  // An empty target comes back as an empty string rather than being dropped, so all eight
  // positions keep their places.
  EXPECT_EQ(read.installations[0].targets[7], "");
  EXPECT_EQ(read.installations[0].files[3].before.kind, Before::kFound);
  EXPECT_EQ(read.installations[0].folders,
            (std::vector<std::string>{"maps\\body", "install_backup\\body"}));
  EXPECT_TRUE(read.installations[1].folders.empty());
  // Notepad's lines, and its mark when a player saved it there.
  EXPECT_NE(text.find("\r\nfile=maps\\body\\door.tga\r\n"), std::string::npos);
  // A UTF-8 byte order mark in front is skipped, and the reason pointer may be left out.
  EXPECT_TRUE(install::ParseRecord("\xEF\xBB\xBF" + text, read));
  EXPECT_TRUE(Same(read, sample));
}

// Each CR and each LF inside a value becomes a space, so "Two\r\nlines" reads back as "Two  lines"
// with two spaces. A value shaped like a section heading stays a value because it follows its key
// on the same line.
TEST(Record, WritesEachValueOnOneLine) {
  Record sample = Sample();
  sample.installations[0].car = "Two\r\nlines";
  sample.installations[0].author = "[installation 9]";
  Record read;
  ASSERT_TRUE(install::ParseRecord(install::FormatRecord(sample), read));
  EXPECT_EQ(read.installations[0].car, "Two  lines");
  EXPECT_EQ(read.installations[0].author, "[installation 9]");
}

// Each case edits the formatted sample once and must be refused whole. The parse fails and its
// output is left empty even though it starts full, so a refusal never leaves a partial or stale
// record behind.
TEST(Record, RefusesWhatItWouldNotWrite) {
  const std::string good = install::FormatRecord(Sample());
  struct Case {
    const char* name;
    std::string from, to;  // the first `from` in the good text becomes `to`
  };
  // The first file's written hash, found after "written=" in the text, so the hash cases can
  // shorten it or swap in 64 uppercase letters.
  const std::string hash = sys::Sha256Hex("pkg");
  // The path cases cover climbing out, absolute and drive paths, streams, device names, forward
  // slashes, empty or dot-ended parts and the backup folder. "file twice" and "folder twice" show
  // that duplicates are matched without regard to letter case. The leading space in "copy is the
  // folder" makes the match land on the copy that follows the saved hash. "id with zero" shows
  // that leading zeros are refused.
  const Case cases[] = {
      {"up", "file=maps\\body\\door.tga", "file=maps\\..\\..\\door.tga"},
      {"absolute", "file=maps\\body\\door.tga", "file=\\Windows\\door.tga"},
      {"drive", "file=maps\\body\\door.tga", "file=C:\\door.tga"},
      {"stream", "file=maps\\body\\door.tga", "file=maps\\door.tga:x"},
      {"device", "file=maps\\body\\door.tga", "file=maps\\com1.tga"},
      {"slash", "file=maps\\body\\door.tga", "file=maps/body/door.tga"},
      {"empty part", "file=maps\\body\\door.tga", "file=maps\\\\door.tga"},
      {"trailing dot", "file=maps\\body\\door.tga", "file=maps\\body.\\door.tga"},
      {"own folder", "file=maps\\body\\door.tga", "file=install_backup\\door.tga"},
      {"empty", "file=maps\\body\\door.tga", "file="},
      {"copy outside", "install_backup\\car1.4ds", "models\\car2.4ds"},
      {"copy is the folder", " install_backup\\car1.4ds", " install_backup"},
      {"copy climbs out", "install_backup\\car1.4ds", "install_backup\\..\\models\\car1.4ds"},
      {"short hash", "written=" + hash, "written=" + hash.substr(1)},
      {"upper hash", "written=" + hash, "written=" + std::string(64, 'A')},
      {"before unknown", "before=unsaved", "before=lost"},
      {"before without copy", "before=saved " + sys::Sha256Hex("orig"), "before=saved"},
      {"ids out of order", "[installation 3]", "[installation 1]"},
      {"id with zero", "[installation 3]", "[installation 03]"},
      {"missing heading", "row=Bolt Ace Tudor\r\n", ""},
      {"repeated heading", "row=Bolt Ace Tudor\r\n", "row=x\r\nrow=y\r\n"},
      {"heading after files", "before=none\r\n", "before=none\r\nrow=x\r\n"},
      {"unknown key", "language=english", "colour=red"},
      {"file without before", "before=none\r\n", ""},
      {"written twice", "before=none\r\n", "written=" + hash + "\r\n"},
      {"file twice", "file=maps\\body\\door.tga", "file=MODELS\\CAR1.4DS"},
      {"seven targets", "|car_1.wav|", "|"},
      {"newer format", "format=1", "format=2"},
      {"no format", "format=1\r\n", ""},
      {"control character", "car=Demo Roadster", std::string("car=Demo\x01Roadster")},
      {"not UTF-8", "car=Demo Roadster", "car=Demo \xC5 Roadster"},
      {"folder climbs out", "folder=maps\\body", "folder=maps\\..\\.."},
      {"folder is the backup", "folder=maps\\body", "folder=Install_Backup"},
      {"folder twice", "folder=install_backup\\body", "folder=MAPS\\BODY"},
      {"folder after files", "before=none\r\n", "before=none\r\nfolder=maps\\x\r\n"},
      {"a line of text", "car=Demo Roadster\r\n", "car=Demo Roadster\r\nplease undo\r\n"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const std::size_t at = text.find(c.from);
    // Stops if a case's `from` is no longer in the good text, so a case cannot pass without having
    // changed anything.
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    // Starts filled so that the emptiness check below proves ParseRecord cleared it.
    Record read = Sample();
    EXPECT_FALSE(install::ParseRecord(text, read)) << c.name;
    EXPECT_TRUE(read.installations.empty()) << c.name;
  }
}

// Paths are judged as Windows resolves them: InnerPath's result for a path with ".." is still
// refused. The backup folder matches in any letter case, but only as a whole path part, never as
// the prefix of a longer name.
TEST(Record, KeepsPathsAsWindowsFindsThem) {
  EXPECT_FALSE(install::IsSafeRecordPath(sys::winpath::InnerPath("maps\\..\\x")));
  EXPECT_TRUE(install::IsInBackupFolder("INSTALL_BACKUP\\car1.4ds"));
  EXPECT_FALSE(install::IsInBackupFolder("install_backupx\\car1.4ds"));
}

}  // namespace
