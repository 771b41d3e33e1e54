// A wizard run over real temporary folders: a package, a game folder and a
// drive C of its own, driven through the headless back-end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "VehicleTables.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Wizard.h"
#include "widgets/Headless.h"

namespace fs = std::filesystem;

// The system's file system, seen from a program that lives in the package
// folder, with drive C mapped to a folder of the test's own. Reads of chosen
// paths can be made to fail.
class TestFileSystem : public sys::FileSystem {
 public:
  // Paths below `root` are left alone (on Windows they are on drive C too).
  TestFileSystem(std::string exePath, std::string root, std::string driveC)
      : exe_(std::move(exePath)), root_(std::move(root)), driveC_(std::move(driveC)) {}

  bool IsFile(const std::string& p) const override { return real().IsFile(Map(p)); }
  bool IsFolder(const std::string& p) const override { return real().IsFolder(Map(p)); }
  unsigned MakeFolder(const std::string& p) override { return real().MakeFolder(Map(p)); }
  unsigned CopyOver(const std::string& from, const std::string& to, bool keep) override {
    return real().CopyOver(Map(from), Map(to), keep);
  }
  std::vector<Entry> ListEntries(const std::string& p) const override {
    return real().ListEntries(Map(p));
  }
  unsigned Move(const std::string& from, const std::string& to) override {
    return real().Move(Map(from), Map(to));
  }
  void RemoveStaleTemporaries(const std::string& p) override {
    real().RemoveStaleTemporaries(Map(p));
  }
  unsigned ReadAll(const std::string& p, std::string& bytes,
                   std::uint64_t maxBytes) const override {
    if (unreadable.count(p)) return sys::kErrorAccessDenied;
    return real().ReadAll(Map(p), bytes, maxBytes);
  }
  // The record of installations and its undo.
  unsigned ReadChunks(const std::string& p,
                      const std::function<void(std::string_view)>& sink) const override {
    if (unreadable.count(p)) return sys::kErrorAccessDenied;
    return real().ReadChunks(Map(p), sink);
  }
  unsigned WriteAll(const std::string& p, std::string_view bytes) override {
    return real().WriteAll(Map(p), bytes);
  }
  unsigned RemoveFile(const std::string& p) override { return real().RemoveFile(Map(p)); }
  unsigned RemoveFolder(const std::string& p) override { return real().RemoveFolder(Map(p)); }
  bool IsHeld(const std::string& p) const override { return real().IsHeld(Map(p)); }
  unsigned Stage(const std::string& from, const std::string& to, std::string& staged,
                 const std::function<void(std::string_view)>& sink) override {
    return real().Stage(Map(from), Map(to), staged, sink);
  }
  unsigned Place(const std::string& staged, const std::string& to, bool keep) override {
    return real().Place(staged, Map(to), keep);
  }
  unsigned ReadableSize(const std::string& p, std::uint64_t& size) const override {
    if (unreadable.count(p)) return 5;
    return real().ReadableSize(Map(p), size);
  }
  unsigned FreeSpace(const std::string& p, std::uint64_t& bytes) const override {
    return real().FreeSpace(Map(p), bytes);
  }
  std::unique_ptr<Hold> HoldExclusively(const std::string& p, unsigned& code) override {
    return real().HoldExclusively(Map(p), code);
  }
  std::string ExecutablePath() const override { return exe_; }
  std::vector<std::string> Drives() const override { return {"C:\\"}; }

  std::set<std::string> unreadable;

 private:
  static sys::FileSystem& real() { return sys::SystemFileSystem(); }
  std::string Map(const std::string& p) const {
    std::string head = p.substr(0, root_.size());
    std::replace(head.begin(), head.end(), '/', '\\');
    if (sys::EqualsIgnoreCase(head, root_)) return p;
    if (p.size() >= 2 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':') return driveC_ + p.substr(2);
    return p;
  }
  std::string exe_, root_, driveC_;
};

// Backslash form of a native path, as the program writes paths: on POSIX on
// drive C, the root there (as sys::SystemFileSystem has it), since the
// program keeps only full folders.
inline std::string Win(const fs::path& p) {
#ifdef _WIN32
  std::string s = p.string();
#else
  std::string s = "C:" + p.string();
#endif
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WizardTest : public ::testing::Test {
 protected:
  WizardTest() {
    // A parameterised test's name ("...Scale/At96") is one folder, not two,
    // so that nothing of it stays behind.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    root = fs::temp_directory_path() /
           ("quorrel-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + name);
    fs::remove_all(root);
    pkg = root / "pkg";
    game = root / "game";
    fs::create_directories(pkg);
    fs::create_directories(root / "c");
  }
  ~WizardTest() override { fs::remove_all(root); }

  // A complete package: info line, two models, two textures, colours, model
  // variants, sounds, vehicles.bin and a read-me.
  void FullPackage() {
    WriteFile(pkg / "setup.ini",
              "Roadster, Maker, maker@example.invalid\r\nroad.4ds\r\nroad_x.4ds\r\nbody.tga\r\n"
              "wheel.tga\r\n");
    WriteFile(pkg / "models/road.4ds", "pkg road");
    WriteFile(pkg / "models/road_x.4ds", "pkg road_x");
    WriteFile(pkg / "maps/body.tga", "pkg body");
    WriteFile(pkg / "maps/wheel.tga", "pkg wheel");
    WriteFile(pkg / "color/red.tga", "pkg red");
    WriteFile(pkg / "color/Blue.tga", "pkg blue");
    WriteFile(pkg / "cars/variant1.4ds", "pkg v1");
    WriteFile(pkg / "cars/variant2.4ds", "pkg v2");
    for (const char* s : {"on", "off", "0", "1", "horn"})
      WriteFile(pkg / "sounds" / (std::string(s) + ".wav"), std::string("pkg ") + s);
    WriteFile(pkg / "tables/vehicles.bin", test_support::PackageVehicles());
    WriteFile(pkg / "readme.txt",
              "[deutsch]\r\n1=Hallo\r\n2=Welt\r\n[English]\r\n5=five\r\n1=one\r\n2=two\r\n");
  }

  // A game folder holding row 1's files (Bolt Ace Coupe blau).
  void GameWithRow1() {
    for (const char* m : {"fordtco00.4ds", "fordtco10.4ds", "fordTrun.4ds"})
      WriteFile(game / "models" / m, std::string("game ") + m);
    for (const char* s : {"fordT_on.wav", "fordT_off.wav", "horn11.wav"})
      WriteFile(game / "sounds" / s, std::string("game ") + s);
    WriteFile(game / "tables/vehicles.bin", "game vehicles");
    fs::create_directories(game / "maps");
  }

  void Start(const std::function<void(TestFileSystem&)>& prepare = {}) {
    app.reset();
    wizard.reset();
    fileSystem =
        std::make_unique<TestFileSystem>(Win(pkg / "quorrel.exe"), Win(root), Win(root / "c"));
    if (prepare) prepare(*fileSystem);
    app = std::make_unique<widgets::Application>(backend, fileSystem->ExecutablePath());
    wizard = std::make_unique<Wizard>(*fileSystem);
    RunWizard(*app, *wizard);
  }

  TForm1& F1() { return *wizard->Form1; }
  WizardState& St() { return wizard->state; }
  // The caption of the page the window shows.
  std::string ShownPage() { return F1().TabbedNotebook1.ActivePageCaption(); }
  std::string GamePath() { return Win(game) + "\\"; }

  // The player's steps, named by what they do.
  void FinishOnWaehlen() { F1().Button8.UserClick(); }
  void FinishOnAdvanced() { F1().Button18.UserClick(); }
  void BackToWaehlen() { F1().Button17.UserClick(); }
  void AnswerBackupJa() { F1().RadioButton4.UserClick(); }
  bool BackupOffered() { return F1().RadioButton4.enabled(); }

  // Language, intro, game path, car row: up to the finish button of "Waehlen".
  void WalkToWaehlen(const std::string& gamePath, int row) {
    F1().Button2.UserClick();
    F1().Button5.UserClick();
    F1().Edit1.UserType(gamePath);
    if (row >= 0) F1().ComboBox1.UserSelect(row);
  }

  fs::path root, pkg, game;
  widgets::HeadlessBackend backend;
  std::unique_ptr<TestFileSystem> fileSystem;
  std::unique_ptr<widgets::Application> app;
  std::unique_ptr<Wizard> wizard;
};
