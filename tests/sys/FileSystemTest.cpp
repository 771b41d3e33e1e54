// The same cases run against the platform's file system: natively against
// the POSIX one and, in the Windows build, against the Win32 one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/ContentHash.h"
#include "sys/Sha256.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#endif

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, known both by its
// native path and by the Windows-style path that the file system takes
// ("C:\tmp\..." on POSIX, where C: is the root).
class TempFolder {
 public:
  // Loops until create_directory reports that it made a new folder, so a name left behind by an
  // earlier run with the same process id and count is passed over. The static count keeps the
  // folders of one run apart.
  TempFolder() {
    static int count = 0;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
      native_ = base / ("quorrel-fs-" + std::to_string(Pid()) + "-" + std::to_string(++count));
      if (fs::create_directory(native_)) break;
    }
#ifdef _WIN32
    root_ = native_.u8string();
#else
    // On POSIX the native path gets a "C:" in front and its slashes become backslashes, so /tmp/x
    // is handed to the file system as C:\tmp\x.
    root_ = "C:" + native_.string();
    std::replace(root_.begin(), root_.end(), '/', '\\');
#endif
  }

  // Errors go into an ignored error_code, so an entry whose permissions cannot be changed does not
  // stop the removal of the rest.
  ~TempFolder() {
    // Read-only entries would stop the removal on Windows.
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(native_, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove_all(native_, ignored);
  }

  // Windows-style path of `relative`, which uses backslashes.
  std::string Path(const std::string& relative) const { return root_ + "\\" + relative; }

  // Turns backslashes into slashes and appends the path as UTF-8, so names outside ASCII reach the
  // native file system as written. An empty relative path gives the folder itself.
  fs::path Native(std::string relative) const {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return native_ / fs::u8path(relative);
  }

  // Binary mode keeps bytes such as CR LF unchanged. The assertion is in a void helper, so on
  // failure it returns only from this helper, not from the calling test.
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(Native(relative), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << relative;
  }

  // Hidden on POSIX by the leading dot of its name; on Windows by attribute.
  void Hide(const std::string& relative, bool system) const {
#ifdef _WIN32
    // Setting the attributes replaces any the file had, leaving it marked either system or hidden.
    ASSERT_TRUE(SetFileAttributesW(Native(relative).c_str(),
                                   system ? FILE_ATTRIBUTE_SYSTEM : FILE_ATTRIBUTE_HIDDEN));
#else
    (void)system;
    // Nothing is changed on POSIX. The call only checks that the name already begins with a dot,
    // because that alone hides it there.
    ASSERT_EQ(Native(relative).filename().string()[0], '.') << relative;
#endif
  }

  // Takes away write permission from owner, group and others. The destructor has to add
  // owner_write back before it can remove such an entry.
  void MakeReadOnly(const std::string& relative) const {
    fs::permissions(Native(relative),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  // A file of `size` bytes that takes no room (sparse where the file system
  // allows it), as a file too large to read.
  void WriteHuge(const std::string& relative, std::uint64_t size) const {
#ifdef _WIN32
    // CREATE_NEW fails if the file already exists. Moving the file pointer to `size` and setting
    // the end there makes the file that long without writing any data.
    HANDLE file = CreateFileW(Native(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    // The handle is closed before the assertion, so a failed resize does not leave the file open.
    ASSERT_TRUE(sized) << relative;
#else
    // The file is first made empty, then truncate lengthens it to `size`. The added length reads
    // back as zero bytes.
    Write(relative, "");
    ASSERT_EQ(::truncate(Native(relative).c_str(), static_cast<off_t>(size)), 0) << relative;
#endif
  }

  // The current process id as a 32-bit unsigned number, the form that TemporaryFileName takes and
  // ParseTemporaryFileName gives back.
  static std::uint32_t Pid() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<std::uint32_t>(::getpid());
#endif
  }

 private:
  // Native path of the folder, used for writing files directly and for the removal in the
  // destructor.
  fs::path native_;
  // Windows-style spelling of the same folder, handed to the file system under test. Path appends
  // relative names to it.
  std::string root_;
};

// Each test talks to the file system that sys::SystemFileSystem returns, through this short name.
sys::FileSystem& System() { return sys::SystemFileSystem(); }

// The fixture most cases share:
//   data\a.txt "alpha", data\äpfel.tga, data\sub\, data\empty.txt
//   out\old.txt "old", out\ro.txt "locked" (read-only)
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Folders are made through the file system under test, so a failing MakeFolder stops the
    // fixture at once. Files are written natively by TempFolder, so their contents do not depend
    // on the code under test. ro.txt is made read-only only after it has been written.
    ASSERT_EQ(System().MakeFolder(temp_.Path("data")), 0u);
    ASSERT_EQ(System().MakeFolder(temp_.Path("data\\sub")), 0u);
    ASSERT_EQ(System().MakeFolder(temp_.Path("out")), 0u);
    temp_.Write("data\\a.txt", "alpha");
    temp_.Write("data\\\xC3\xA4pfel.tga", "apple");
    temp_.Write("data\\empty.txt", "");
    temp_.Write("out\\old.txt", "old");
    temp_.Write("out\\ro.txt", "locked");
    temp_.MakeReadOnly("out\\ro.txt");
  }

  // Contents of a file, or "<none>" when it is not a file.
  std::string Contents(const std::string& relative) const {
    std::string bytes;
    if (!System().IsFile(temp_.Path(relative))) return "<none>";
    EXPECT_EQ(System().ReadAll(temp_.Path(relative), bytes), 0u) << relative;
    return bytes;
  }

  // Each test gets its own folder, which TempFolder's destructor removes after the test.
  TempFolder temp_;
};

// Paths are matched without regard to case, with either kind of slash, with ".." resolved, and
// with closing dots and blanks dropped. A separator after a file's name, or a path that goes on
// through a file, is neither a file nor a folder.
TEST_F(FileSystemTest, TellsFilesFromFolders) {
  struct Case {
    const char* path;
    bool file;
    bool folder;
  };
  const Case cases[] = {
      {"data\\a.txt", true, false},
      {"data", false, true},
      {"data\\", false, true},
      {"data\\sub\\", false, true},
      {"DATA\\A.TXT", true, false},
      {"Data/Sub/", false, true},
      {"data/a.txt", true, false},
      {"data\\\xC3\x84PFEL.TGA", true, false},  // ÄPFEL.TGA for äpfel.tga
      {"data\\nothing\\..\\a.txt", true, false},
      {"data\\a.txt.", true, false},  // Windows drops closing dots and blanks
      {"data\\a.txt ", true, false},
      {"data\\ a.txt", false, false},  // but not leading ones
      {"data\\a.txt\\", false, false},
      {"data\\missing.txt", false, false},
      {"missing\\a.txt", false, false},
      {"data\\a.txt\\b", false, false},
  };
  // Each path is asked both questions, so no path may count as a file and a folder at once.
  for (const Case& c : cases) {
    const std::string path = temp_.Path(c.path);
    EXPECT_EQ(System().IsFile(path), c.file) << c.path;
    EXPECT_EQ(System().IsFolder(path), c.folder) << c.path;
  }
}

// MakeFolder makes only the last part of the path. A missing parent, or a parent that is a file,
// gives path-not-found. Any existing entry with the name, whether folder or file and in any case,
// gives already-exists. The rows run in order, so "new" already exists when the checks below look
// for it.
TEST_F(FileSystemTest, MakesOneFolderLevel) {
  struct Case {
    const char* path;
    unsigned code;
    const char* what;
  };
  const Case cases[] = {
      {"new", 0, "a new folder"},
      {"DATA\\NewSub", 0, "parent found without regard to case, new name kept as written"},
      {"data", sys::kErrorAlreadyExists, "folder exists"},
      {"data\\SUB", sys::kErrorAlreadyExists, "folder exists under another case"},
      {"data\\a.txt", sys::kErrorAlreadyExists, "file in the way"},
      {"nowhere\\new", sys::kErrorPathNotFound, "parent missing"},
      {"data\\a.txt\\new", sys::kErrorPathNotFound, "parent is a file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(System().MakeFolder(temp_.Path(c.path)), c.code) << c.path << ": " << c.what;
  }
  EXPECT_TRUE(System().IsFolder(temp_.Path("new")));
  // The listing is in list-box order, so "NewSub" sorts before "sub" without regard to case. It
  // shows the new name as it was written, not in the case of the path that found its parent.
  EXPECT_EQ(System().ListFolders(temp_.Path("data")), (std::vector<std::string>{"NewSub", "sub"}));
  // The refused "nowhere\new" leaves no parent behind: MakeFolder makes no missing levels.
  EXPECT_FALSE(System().IsFolder(temp_.Path("nowhere")));
  EXPECT_TRUE(System().IsFile(temp_.Path("data\\a.txt")));
}

// One row of the CopyOver table. `name` becomes the test's name suffix through the lambda at the
// end of the instantiation.
struct CopyCase {
  const char* name;
  const char* from;
  const char* to;
  bool keepExisting;
  unsigned code;
  const char* result;  // contents of `to` afterwards; "<none>" when not a file
};

// Runs over CopyCase rows while reusing the FileSystemTest fixture, so each row starts in a fresh
// folder with the same files.
class CopyOverTest : public FileSystemTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyOverTest, CopiesOrLeavesTheTargetAlone) {
  const CopyCase& c = GetParam();
  // The code and the contents of the target are both checked, so a refused copy must leave the
  // target's old bytes in place.
  EXPECT_EQ(System().CopyOver(temp_.Path(c.from), temp_.Path(c.to), c.keepExisting), c.code);
  EXPECT_EQ(Contents(c.to), c.result);
  // Whatever happened, no temporary file stays behind and the source is intact.
  const std::vector<std::string> known = {"a.txt",   "\xC3\xA4pfel.tga", "empty.txt",
                                          "new.txt", "old.txt",          "ro.txt"};
  // Every file left in the three folders must be a fixture name or one that a successful copy can
  // create. Any other name, whatever it is called, fails the row.
  for (const char* folder : {"data", "data\\sub", "out"}) {
    for (const std::string& name : System().ListFiles(temp_.Path(folder))) {
      EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << folder << ": " << name;
    }
  }
  EXPECT_EQ(Contents("data\\a.txt"), "alpha");
}

// keepExisting refuses only when the target exists, giving file-exists and keeping "old". A
// missing source file gives file-not-found, but a missing source folder gives path-not-found. A
// folder as source or target, a target name ending in a separator, and a read-only target all give
// access-denied.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyOverTest,
    ::testing::Values(CopyCase{"New", "data\\a.txt", "out\\new.txt", false, 0, "alpha"},
                      CopyCase{"Overwrite", "data\\a.txt", "out\\old.txt", false, 0, "alpha"},
                      CopyCase{"OtherCase", "DATA\\A.TXT", "OUT\\OLD.TXT", false, 0, "alpha"},
                      CopyCase{"EmptyFile", "data\\empty.txt", "out\\old.txt", false, 0, ""},
                      CopyCase{"KeepNew", "data\\a.txt", "out\\new.txt", true, 0, "alpha"},
                      CopyCase{"KeepExisting", "data\\a.txt", "out\\old.txt", true,
                               sys::kErrorFileExists, "old"},
                      CopyCase{"SourceMissing", "data\\missing.txt", "out\\old.txt", false,
                               sys::kErrorFileNotFound, "old"},
                      CopyCase{"SourceFolderMissing", "nowhere\\a.txt", "out\\new.txt", false,
                               sys::kErrorPathNotFound, "<none>"},
                      CopyCase{"SourceIsFolder", "data\\sub", "out\\old.txt", false,
                               sys::kErrorAccessDenied, "old"},
                      CopyCase{"TargetFolderMissing", "data\\a.txt", "nowhere\\new.txt", false,
                               sys::kErrorPathNotFound, "<none>"},
                      CopyCase{"TargetIsFolder", "data\\a.txt", "data\\sub", false,
                               sys::kErrorAccessDenied, "<none>"},
                      CopyCase{"TargetNameEmpty", "data\\a.txt", "out\\", false,
                               sys::kErrorAccessDenied, "<none>"},
                      CopyCase{"TargetReadOnly", "data\\a.txt", "out\\ro.txt", false,
                               sys::kErrorAccessDenied, "locked"}),
    [](const ::testing::TestParamInfo<CopyCase>& param) { return std::string(param.param.name); });

// 5 MiB and 123 bytes is several copy buffers long, and the odd tail also checks the last, short
// block.
TEST_F(FileSystemTest, CopiesLargeFilesWhole) {
  // Several times the copy buffer, with a pattern that shows a lost or
  // repeated block.
  std::string big(5 * 1024 * 1024 + 123, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 11);
  temp_.Write("data\\big.bin", big);
  ASSERT_EQ(System().CopyOver(temp_.Path("data\\big.bin"), temp_.Path("out\\old.txt")), 0u);
  // EXPECT_TRUE is used rather than EXPECT_EQ, so a failure does not print megabytes of both
  // strings.
  EXPECT_TRUE(Contents("out\\old.txt") == big);
}

// The fault players met: a package extracted from a CD image is read-only, so
// was the installed file, and the next install over it was refused.
TEST_F(FileSystemTest, CopiesComeOutAsPlainWritableFiles) {
  struct Case {
    const char* source;
    bool readOnly;
    bool hidden;
    bool system;
  };
  const Case cases[] = {
      {"data\\ro.txt", true, false, false},
#ifdef _WIN32
      {"data\\hidden.txt", false, true, false},
      {"data\\system.txt", false, false, true},
      {"data\\all.txt", true, true, true},
#endif
  };
  for (const Case& c : cases) {
    // Each source holds its own name as its contents, so the target shows which source landed
    // last.
    temp_.Write(c.source, c.source);
#ifdef _WIN32
    // The attributes set here replace any others, so each row has exactly the marks it names.
    const DWORD marks = (c.readOnly ? FILE_ATTRIBUTE_READONLY : 0) |
                        (c.hidden ? FILE_ATTRIBUTE_HIDDEN : 0) |
                        (c.system ? FILE_ATTRIBUTE_SYSTEM : 0);
    ASSERT_TRUE(SetFileAttributesW(temp_.Native(c.source).c_str(), marks)) << c.source;
#else
    if (c.readOnly) temp_.MakeReadOnly(c.source);
#endif
    // A new target and an existing one are each copied onto twice. The second copy can only
    // succeed if the first left the target writable.
    for (const char* target : {"out\\new.txt", "out\\old.txt"}) {
      EXPECT_EQ(System().CopyOver(temp_.Path(c.source), temp_.Path(target)), 0u) << c.source;
      // The next install over the same file.
      EXPECT_EQ(System().CopyOver(temp_.Path(c.source), temp_.Path(target)), 0u) << c.source;
      EXPECT_EQ(Contents(target), c.source);
#ifdef _WIN32
      const DWORD attributes = GetFileAttributesW(temp_.Native(target).c_str());
      const DWORD unwanted =
          FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
      EXPECT_EQ(attributes & unwanted, 0u) << c.source << " -> " << target;
#else
      // On POSIX the owner-write bit stands for "writable". The hidden and system marks have no
      // counterpart there.
      EXPECT_NE(fs::status(temp_.Native(target)).permissions() & fs::perms::owner_write,
                fs::perms::none)
          << c.source << " -> " << target;
#endif
    }
    // After each source, "out" holds only the fixture's files and new.txt, so no copy left a
    // further file beside its target.
    EXPECT_EQ(System().ListFiles(temp_.Path("out")),
              (std::vector<std::string>{"new.txt", "old.txt", "ro.txt"}))
        << c.source;
  }
}

#ifdef _WIN32
// A target that another program holds open, as a virus scanner does for a
// moment, is tried again for a while; then the copy fails and leaves
// everything as it was.
TEST_F(FileSystemTest, GivesUpOnATargetHeldOpen) {
  // The target is opened with FILE_SHARE_READ only, so CopyOver cannot open it for writing or
  // deletion until the handle closes.
  HANDLE held = CreateFileW(temp_.Native("out\\old.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The code is taken while the handle is still open, so every retry CopyOver makes sees the
  // target held.
  const unsigned code = System().CopyOver(temp_.Path("data\\a.txt"), temp_.Path("out\\old.txt"));
  CloseHandle(held);
  EXPECT_TRUE(code == sys::kErrorAccessDenied || code == sys::kErrorSharingViolation) << code;
  EXPECT_EQ(Contents("out\\old.txt"), "old");
  // After giving up, "out" still holds only its two fixture files, so no partial copy is left
  // under any name.
  EXPECT_EQ(System().ListFiles(temp_.Path("out")), (std::vector<std::string>{"old.txt", "ro.txt"}));
}

// Copies that share a budget wait for held targets only until it is spent;
// after that a held target fails at once, and one that is free still lands.
TEST_F(FileSystemTest, HeldTargetsShareOneRetryBudget) {
  temp_.Write("out\\second.txt", "second");
  std::vector<HANDLE> held;
  for (const char* name : {"out\\old.txt", "out\\second.txt"}) {
    held.push_back(CreateFileW(temp_.Native(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(held.back(), INVALID_HANDLE_VALUE) << name;
  }
  // A budget of 100 ms of waiting is shared through a pointer. The file system lowers the variable
  // as it waits, and the test reads it back.
  unsigned budget = 100;
  System().ShareRetryBudget(&budget);
  const unsigned first = System().CopyOver(temp_.Path("data\\a.txt"), temp_.Path("out\\old.txt"));
  // The value read after the first copy shows that copy spent the whole budget, so the second held
  // target must fail without waiting.
  const unsigned left = budget;
  const unsigned second =
      System().CopyOver(temp_.Path("data\\a.txt"), temp_.Path("out\\second.txt"));
  // new.txt is not held, so this copy succeeds even with no budget left.
  const unsigned free = System().CopyOver(temp_.Path("data\\a.txt"), temp_.Path("out\\new.txt"));
  // The pointer is detached before `budget` goes out of scope, and before the handles close.
  System().ShareRetryBudget(nullptr);
  for (HANDLE handle : held) CloseHandle(handle);

  EXPECT_TRUE(first == sys::kErrorAccessDenied || first == sys::kErrorSharingViolation) << first;
  EXPECT_EQ(left, 0u);
  EXPECT_TRUE(second == sys::kErrorAccessDenied || second == sys::kErrorSharingViolation) << second;
  EXPECT_EQ(free, 0u);
  EXPECT_EQ(Contents("out\\old.txt"), "old");
  EXPECT_EQ(Contents("out\\second.txt"), "second");
  EXPECT_EQ(Contents("out\\new.txt"), "alpha");
}
#endif

TEST_F(FileSystemTest, MovesFilesWithoutReplacing) {
  struct Case {
    const char* from;
    const char* to;
    unsigned code;
  };
  const Case cases[] = {
      {"data\\a.txt", "out\\moved.txt", 0},
      {"data\\empty.txt", "out\\old.txt", sys::kErrorFileExists},
      {"data\\missing.txt", "out\\x.txt", sys::kErrorFileNotFound},
      {"data\\\xC3\xA4pfel.tga", "out\\none\\x.tga", sys::kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    // The source's contents are taken before the move. A successful move is then checked by
    // contents at the target, and a failed one must leave the source where it was.
    const bool existed = System().IsFile(temp_.Path(c.from));
    const std::string before = existed ? Contents(c.from) : "";
    EXPECT_EQ(System().Move(temp_.Path(c.from), temp_.Path(c.to)), c.code) << c.from;
    if (c.code == 0) {
      EXPECT_FALSE(System().IsFile(temp_.Path(c.from))) << c.from;
      EXPECT_EQ(Contents(c.to), before) << c.from;
    } else {
      EXPECT_EQ(System().IsFile(temp_.Path(c.from)), existed) << c.from;
    }
  }
  // The move refused with file-exists left old.txt unchanged, so Move never replaces a target.
  EXPECT_EQ(Contents("out\\old.txt"), "old");
}

TEST_F(FileSystemTest, ReadsWholeFiles) {
  struct Case {
    const char* path;
    unsigned code;
    std::string bytes;
  };
  // The bytes include NUL, CR LF, 0xFF and 0x1A, which text-mode reading or handling as a C string
  // would alter or cut short.
  temp_.Write("data\\binary.bin", std::string("a\0b\r\n\xFF\x1A", 7));
  const Case cases[] = {
      {"data\\a.txt", 0, "alpha"},
      {"Data\\A.Txt", 0, "alpha"},
      {"data\\binary.bin", 0, std::string("a\0b\r\n\xFF\x1A", 7)},
      {"data\\empty.txt", 0, ""},
      {"data\\missing.txt", sys::kErrorFileNotFound, ""},
      {"nowhere\\a.txt", sys::kErrorPathNotFound, ""},
      {"data\\sub", sys::kErrorAccessDenied, ""},
  };
  for (const Case& c : cases) {
    // Starting from "stale", each case checks that ReadAll empties the output on failure and
    // replaces it on success.
    std::string bytes = "stale";
    EXPECT_EQ(System().ReadAll(temp_.Path(c.path), bytes), c.code) << c.path;
    EXPECT_TRUE(bytes == c.bytes) << c.path;
  }
}

// A limit equal to the size succeeds, and one byte less gives file-too-large with empty output. A
// limit of 0 admits only an empty file. A file over 4 GiB fails even against a limit of 100.
TEST_F(FileSystemTest, ReadsNoMoreThanTheLimit) {
  struct Case {
    const char* path;
    std::uint64_t limit;
    unsigned code;
    const char* bytes;
  };
  // Beyond 4 GiB, so that a size cut to 32 bits would look small.
  temp_.WriteHuge("data\\huge.bin", (std::uint64_t{1} << 32) + 10);
  // One byte over kReadAllLimit, to test the default limit that applies when no limit is passed.
  temp_.WriteHuge("data\\large.bin", sys::kReadAllLimit + 1);
  const Case cases[] = {
      {"data\\a.txt", 5, 0, "alpha"},
      {"data\\a.txt", 4, sys::kErrorFileTooLarge, ""},
      {"data\\a.txt", 0, sys::kErrorFileTooLarge, ""},
      {"data\\empty.txt", 0, 0, ""},
      {"data\\huge.bin", 100, sys::kErrorFileTooLarge, ""},
      {"data\\missing.txt", 0, sys::kErrorFileNotFound, ""},
      {"data\\sub", 0, sys::kErrorAccessDenied, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "stale";
    EXPECT_EQ(System().ReadAll(temp_.Path(c.path), bytes, c.limit), c.code)
        << c.path << " limit " << c.limit;
    EXPECT_EQ(bytes, c.bytes) << c.path << " limit " << c.limit;
  }
  std::string bytes;
  EXPECT_EQ(System().ReadAll(temp_.Path("data\\large.bin"), bytes), sys::kErrorFileTooLarge);
#ifndef _WIN32
  // A file that claims no size: the limit still ends the reading.
  EXPECT_EQ(System().ReadAll("C:\\proc\\self\\maps", bytes, 16), sys::kErrorFileTooLarge);
  // The read stopped partway, yet the output holds nothing, so no partial contents are handed
  // back.
  EXPECT_TRUE(bytes.empty());
#endif
}

#ifndef _WIN32
// A FIFO or device is refused without being opened: opening a FIFO nobody
// writes to would wait forever, and a device may never end.
TEST_F(FileSystemTest, ReadsNothingThatIsNotAFile) {
  // A symlink to the FIFO is refused as well, so the check applies to what the link points to. The
  // device paths are spelled with C:, since C: stands for the root.
  ASSERT_EQ(::mkfifo(temp_.Native("data\\pipe").c_str(), 0666), 0);
  fs::create_symlink(temp_.Native("data\\pipe"), temp_.Native("data\\to-pipe"));
  for (const std::string& path : {temp_.Path("data\\pipe"), temp_.Path("data\\to-pipe"),
                                  std::string("C:\\dev\\zero"), std::string("C:\\dev\\null")}) {
    std::string bytes = "stale";
    EXPECT_EQ(System().ReadAll(path, bytes), sys::kErrorAccessDenied) << path;
    EXPECT_EQ(bytes, "") << path;
  }
}
#endif

#ifdef _WIN32
// Id of a process that has run and ended.
std::uint32_t EndedProcess() {
  // Starts this test program again with a filter that excludes every test, so it ends at once. It
  // waits for the end and returns the id, or 0 if the path is truncated or the start fails.
  wchar_t exe[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=-*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}
#else
std::uint32_t EndedProcess() {
  // The child exits at once, and waitpid reaps it before its id is returned. A failed fork or wait
  // gives 0, which the test rejects.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  if (child < 0 || ::waitpid(child, nullptr, 0) != child) return 0;
  return static_cast<std::uint32_t>(child);
}
#endif

TEST_F(FileSystemTest, RemovesOnlyTemporariesOfEndedRuns) {
  const std::uint32_t ended = EndedProcess();
  ASSERT_NE(ended, 0u);
  const std::string dead = std::to_string(ended);
  // No process has this id: Windows' ids stay far below it, POSIX ones
  // below 2^31.
  const std::uint32_t never = 0xFFFFFFFCu;
  // A folder named like a temporary must be kept: only files are removed.
  const std::string folder = sys::TemporaryFileName(ended, 2);
  ASSERT_EQ(System().MakeFolder(temp_.Path("game")), 0u);
  ASSERT_EQ(System().MakeFolder(temp_.Path("game\\sub")), 0u);
  ASSERT_EQ(System().MakeFolder(temp_.Path("game\\" + folder)), 0u);
  // Names that must go: temporaries of the ended process with several counters, one of them
  // read-only, and one for an id no process has.
  const std::vector<std::string> stale = {
      sys::TemporaryFileName(ended, 0),
      sys::TemporaryFileName(ended, 17),
      sys::TemporaryFileName(ended, 5),  // made read-only below
      sys::TemporaryFileName(never, 3),
  };
  // Names that must stay: this run's own temporary, the ended process's name with a suffix added,
  // in capitals, without counter or with a leading zero, a pid of 0, a prefix, and an ordinary
  // file.
  std::vector<std::string> files = {
      sys::TemporaryFileName(TempFolder::Pid(), 1),  // this run's own
      "~quorrel-" + dead + "-1.tmp.bak",
      "~QUORREL-" + dead + "-1.TMP",
      "~quorrel-" + dead + ".tmp",
      "~quorrel-0" + dead + "-1.tmp",
      "~quorrel-0-1.tmp",
      "x~quorrel-" + dead + "-1.tmp",
      "a.txt",
  };
#ifndef _WIN32
  // The parent process is still running, so its temporary must stay.
  files.push_back(sys::TemporaryFileName(static_cast<std::uint32_t>(::getppid()), 4));
#endif
  for (const std::string& name : stale) temp_.Write("game\\" + name, "x");
  temp_.MakeReadOnly("game\\" + stale[2]);
  for (const std::string& name : files) temp_.Write("game\\" + name, "x");
  temp_.Write("game\\sub\\" + stale[0], "x");  // only the folder itself is cleaned

  // The call is made with and without a closing separator and on a missing folder. The later calls
  // must change nothing, and the missing folder must not fail the test.
  System().RemoveStaleTemporaries(temp_.Path("game"));
  System().RemoveStaleTemporaries(temp_.Path("game\\"));
  System().RemoveStaleTemporaries(temp_.Path("missing"));

  std::vector<std::string> left;
  // Listed natively, files and folders together, so the result does not depend on the listing code
  // under test.
  for (const auto& entry : fs::directory_iterator(temp_.Native("game"))) {
    left.push_back(entry.path().filename().u8string());
  }
  std::vector<std::string> kept = files;
  kept.push_back(folder);
  kept.push_back("sub");
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
  EXPECT_TRUE(System().IsFile(temp_.Path("game\\sub\\" + stale[0])));
}

// A folder as a package's colour folder may look: visible files in any case,
// hidden and system files, subfolders, a hidden subfolder.
class ListingTest : public FileSystemTest {
 protected:
  void SetUp() override {
    // Names are chosen so that byte order differs from list-box order: an underscore, capital and
    // small letters, a name without an extension, and ".bak" after ".TGA". The hidden entries
    // start with a dot so that POSIX hides them too.
    FileSystemTest::SetUp();
    ASSERT_EQ(System().MakeFolder(temp_.Path("list")), 0u);
    for (const char* name : {"b.tga", "A.tga", "_first.tga", "zebra", "c.TGA.bak"}) {
      temp_.Write(std::string("list\\") + name, name);
    }
    temp_.Write("list\\.hidden.tga", "");
    temp_.Hide("list\\.hidden.tga", false);
    temp_.Write("list\\.system.tga", "");
    temp_.Hide("list\\.system.tga", true);
    ASSERT_EQ(System().MakeFolder(temp_.Path("list\\Sub")), 0u);
    ASSERT_EQ(System().MakeFolder(temp_.Path("list\\alpha")), 0u);
    ASSERT_EQ(System().MakeFolder(temp_.Path("list\\.git")), 0u);
    temp_.Hide("list\\.git", false);
  }
};

TEST_F(ListingTest, ListsVisibleFilesInListBoxOrder) {
  const std::vector<std::string> expected = {"_first.tga", "A.tga", "b.tga", "c.TGA.bak", "zebra"};
  // The three spellings test a closing separator, capitals and forward slashes. "c.TGA.bak" and
  // "zebra" show that the listing does not filter by extension.
  for (const char* folder : {"list", "list\\", "LIST/"}) {
    EXPECT_EQ(System().ListFiles(temp_.Path(folder)), expected) << folder;
  }
}

TEST_F(ListingTest, ListsVisibleFoldersInListBoxOrder) {
  // The hidden .git folder is left out, and an empty folder gives an empty list.
  EXPECT_EQ(System().ListFolders(temp_.Path("list")), (std::vector<std::string>{"alpha", "Sub"}));
  EXPECT_EQ(System().ListFolders(temp_.Path("list\\Sub")), std::vector<std::string>{});
}

// Such names would be listed as other names, which then are never found.
TEST_F(ListingTest, LeavesOutNamesThatAreNotValidText) {
#ifdef _WIN32
  const std::wstring list = temp_.Native("list").wstring();
  HANDLE file = CreateFileW((list + L"\\bad\xD800.tga").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The test is skipped where the file system refuses a name with a lone surrogate, since then the
  // case cannot be built.
  if (file == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "no lone surrogates in names here (error " << GetLastError() << ")";
  }
  CloseHandle(file);
  ASSERT_TRUE(CreateDirectoryW((list + L"\\bad\xDC00").c_str(), nullptr));
#else
  const std::string list = temp_.Native("list").string();
  // Three file names and one folder name whose bytes are not valid text are made with O_EXCL, so
  // no existing entry is reused.
  for (const char* name : {"/bad\xFF.tga", "/bad\xED\xA0\x80.tga", "/bad\xC0\xAF.tga"}) {
    const int fd = ::open((list + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  ASSERT_EQ(::mkdir((list + "/bad\xC3").c_str(), 0777), 0);
#endif
  // The expected lists are the same as in the listing tests above, so the bad names drop out
  // without disturbing the others.
  EXPECT_EQ(System().ListFiles(temp_.Path("list")),
            (std::vector<std::string>{"_first.tga", "A.tga", "b.tga", "c.TGA.bak", "zebra"}));
  EXPECT_EQ(System().ListFolders(temp_.Path("list")), (std::vector<std::string>{"alpha", "Sub"}));
}

TEST_F(ListingTest, MissingFolderOrFileListsNothing) {
  // A missing folder, a file, and a path under a missing folder all give empty lists rather than
  // an error.
  for (const char* folder : {"missing", "list\\b.tga", "nowhere\\list"}) {
    EXPECT_TRUE(System().ListFiles(temp_.Path(folder)).empty()) << folder;
    EXPECT_TRUE(System().ListFolders(temp_.Path(folder)).empty()) << folder;
  }
}

TEST(ListBoxLess, IgnoresCaseThenFallsBackToRawText) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"A.tga", "b.tga", true},
      {"b.tga", "A.tga", false},
      {"B.tga", "a.tga", false},
      {"_x", "a", true},  // as Windows sorts: punctuation before letters
      {"a", "ab", true},
      {"A", "a", true},  // equal without case: raw text decides
      {"a", "A", false},
      {"a", "a", false},
      {"\xC3\x84pfel", "\xC3\xA4PFEL", true},  // Äpfel, äPFEL
      {"\xC3\xA4PFEL", "\xC3\x84pfel", false},
  };
  // Names are compared case-folded first, and the raw bytes break ties. So "A" against "a" folds
  // to equal, then 'A' (0x41) is below 'a' (0x61), and the result is true.
  for (const Case& c : cases) EXPECT_EQ(sys::ListBoxLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  // FoldCase lowers letters beyond ASCII as well as ASCII ones, and leaves blanks, dots and digits
  // as they are.
  EXPECT_EQ(sys::FoldCase("\xC3\x84PFEL \xC5\xA0KODA.TGA"), "\xC3\xA4pfel \xC5\xA1koda.tga");
}

TEST(TemporaryFileName, MatchesOnlyTheExactPattern) {
  struct Case {
    const char* name;
    bool matches;
    std::uint32_t pid;
  };
  const Case cases[] = {
      {"~quorrel-12-3.tmp", true, 12},
      {"~quorrel-1-0.tmp", true, 1},
      {"~quorrel-4294967295-4294967295.tmp", true, 4294967295u},
      {"~quorrel-0-3.tmp", false, 0},  // no process has id 0
      {"~quorrel-012-3.tmp", false, 0},
      {"~quorrel-12-03.tmp", false, 0},
      {"~quorrel-4294967296-3.tmp", false, 0},
      {"~quorrel-12-4294967296.tmp", false, 0},
      {"~quorrel-+12-3.tmp", false, 0},
      {"~quorrel--3.tmp", false, 0},
      {"~quorrel-12-.tmp", false, 0},
      {"~quorrel-12.tmp", false, 0},
      {"~quorrel-x-3.tmp", false, 0},
      {"~quorrel-12-3.tmp.bak", false, 0},
      {"~quorrel-12-3.tmp ", false, 0},
      {"~quorrel-12-3.TMP", false, 0},
      {"~QUORREL-12-3.tmp", false, 0},
      {"a~quorrel-12-3.tmp", false, 0},
      {"~quorrel-12-3", false, 0},
      {"", false, 0},
  };
  // The accepted form has an exact lower-case prefix and suffix and two decimal numbers, each
  // without sign or leading zero and within 32 bits. A pid of 0 is refused, and on any mismatch
  // pid stays 0.
  for (const Case& c : cases) {
    std::uint32_t pid = 0;
    EXPECT_EQ(sys::ParseTemporaryFileName(c.name, pid), c.matches) << c.name;
    EXPECT_EQ(pid, c.pid) << c.name;
  }
  // Names built by TemporaryFileName parse back to the same pid, up to the largest 32-bit value.
  for (const std::uint32_t pid : {1u, 4242u, 4294967295u}) {
    std::uint32_t parsed = 0;
    EXPECT_TRUE(sys::ParseTemporaryFileName(sys::TemporaryFileName(pid, 7), parsed));
    EXPECT_EQ(parsed, pid);
  }
}

TEST(RetryWhileRefused, TriesAgainOnlyWhileRefusedAndWithinTheBudget) {
  struct Case {
    const char* what;
    std::vector<unsigned> results;  // the last one repeats
    unsigned budget;
    unsigned result;
    std::size_t attempts;  // 0: as many as the budget allows
  };
  // The two refusals worth waiting for.
  constexpr unsigned kHeld = sys::kErrorSharingViolation;
  constexpr unsigned kDenied = sys::kErrorAccessDenied;
  const Case cases[] = {
      {"at once", {0}, 2000, 0, 1},
      {"after sharing violations", {kHeld, kHeld, kHeld, 0}, 2000, 0, 4},
      {"after access denied", {kDenied, kDenied, 0}, 2000, 0, 3},
      {"another error ends it", {sys::kErrorFileNotFound}, 2000, sys::kErrorFileNotFound, 1},
      {"exists is no refusal", {sys::kErrorAlreadyExists}, 2000, sys::kErrorAlreadyExists, 1},
      {"another error after a refusal", {kHeld, sys::kErrorDiskFull}, 2000, sys::kErrorDiskFull, 2},
      {"refused for good", {kDenied}, 2000, kDenied, 0},
      {"no budget", {kHeld}, 0, kHeld, 1},
  };
  for (const Case& c : cases) {
    std::size_t attempts = 0;
    std::vector<unsigned> sleeps;
    // The first lambda gives the next scripted result, repeating the last one. The second records
    // each sleep instead of sleeping, so the table runs at once.
    const unsigned result = sys::RetryWhileRefused(
        [&] { return c.results[std::min(attempts++, c.results.size() - 1)]; },
        [&](unsigned ms) { sleeps.push_back(ms); }, c.budget);
    EXPECT_EQ(result, c.result) << c.what;
    // Exactly one sleep comes between two tries, so attempts is always the number of sleeps plus
    // one.
    EXPECT_EQ(sleeps.size() + 1, attempts) << c.what;  // a sleep between two tries
    unsigned slept = 0;
    for (unsigned ms : sleeps) {
      EXPECT_GT(ms, 0u) << c.what;
      EXPECT_LE(ms, 200u) << c.what;  // tries spread over the whole time
      slept += ms;
    }
    // For "refused for good" the number of tries depends on the sleep lengths. So the total slept
    // must equal the budget: all 2000 ms, no more, are spent.
    if (c.attempts != 0) {
      EXPECT_EQ(attempts, c.attempts) << c.what;
    } else {
      EXPECT_EQ(slept, c.budget) << c.what;
    }
  }
}

TEST(SystemFileSystem, KnowsItsProgramAndDrives) {
  const std::string exe = System().ExecutablePath();
  EXPECT_TRUE(System().IsFile(exe)) << exe;
  // find_last_of gives npos when there is no backslash. Adding 1 then wraps to 0, and the whole
  // string is taken as the name.
  const std::string name = exe.substr(exe.find_last_of("\\") + 1);
  // rfind with position 0 finds the text only at the start, so this is a prefix test on the
  // case-folded name.
  EXPECT_EQ(sys::FoldCase(name).rfind("test_sys", 0), 0u) << exe;
  EXPECT_EQ(exe.find('/'), std::string::npos) << exe;

  const std::vector<std::string> drives = System().Drives();
  ASSERT_FALSE(drives.empty());
  for (const std::string& drive : drives) {
    // Each drive is three characters, a letter then ":\", and must exist as a folder.
    EXPECT_EQ(drive.size(), 3u) << drive;
    EXPECT_EQ(drive.substr(1), ":\\") << drive;
    EXPECT_TRUE(System().IsFolder(drive)) << drive;
  }
}

#ifndef _WIN32
TEST_F(FileSystemTest, MapsDriveLettersToFolders) {
  const std::string root = temp_.Native("").string();
  // The letter 'd' is given in lower case yet listed as "D:\", and the drives come out sorted.
  const auto mapped = sys::MakePosixFileSystem({{'d', root}, {'C', "/"}});
  EXPECT_EQ(mapped->Drives(), (std::vector<std::string>{"C:\\", "D:\\"}));
  struct Case {
    std::string path;
    bool file;
  };
  // "D:data" without a separator is read from the drive's root. ".." cannot climb above the root.
  // A POSIX path is taken as it is, and an unmapped letter finds nothing.
  const Case cases[] = {
      {"D:\\data\\a.txt", true},
      {"d:/DATA/A.TXT", true},
      {"D:data\\a.txt", true},
      {"D:\\..\\..\\data\\a.txt", true},  // no way above a drive's root
      {root + "/data/a.txt", true},       // a POSIX path as it is
      {"C:" + root + "\\data\\a.txt", true},
      {"E:\\data\\a.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mapped->IsFile(c.path), c.file) << c.path;
  EXPECT_TRUE(mapped->IsFolder("D:\\"));
  EXPECT_EQ(mapped->MakeFolder("E:\\new"), sys::kErrorPathNotFound);
  // "Out" finds the fixture's "out" folder without regard to case, and the new file keeps the name
  // New.txt as written.
  EXPECT_EQ(mapped->CopyOver("D:\\data\\a.txt", "D:\\Out\\New.txt"), 0u);
  EXPECT_EQ(Contents("out\\New.txt"), "alpha");
}

TEST_F(FileSystemTest, ShowsTheProgramThroughItsDrive) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  std::string windows = "C:" + exe.string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  // With only C: mapped to "/", the program's path is its native path with "C:" in front and
  // backslashes.
  EXPECT_EQ(sys::MakePosixFileSystem({{'C', "/"}})->ExecutablePath(), windows);
  const auto mapped =
      sys::MakePosixFileSystem({{'C', "/"}, {'E', exe.parent_path().string() + "/"}});
  // When two drives hold the program, it is shown through the one mapped to its own folder.
  EXPECT_EQ(mapped->ExecutablePath(), "E:\\" + exe.filename().string());
  // With no drives mapped, the path has no drive letter and starts with a backslash.
  EXPECT_EQ(sys::MakePosixFileSystem({})->ExecutablePath().substr(0, 1), "\\");
}

// Runs `body` in a child process with a mount table of its own, so that what
// it mounts goes away with it. Gives the child's report, or nothing when
// this system allows no private mounts.
std::optional<std::string> InPrivateMounts(const std::function<std::string()>& body) {
  int pipe[2];
  if (::pipe(pipe) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    // The child gets its own mount table, and the whole tree is marked private so its mounts do
    // not reach the parent. Exit code 2 tells the parent that private mounts are not possible
    // here.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      ::_exit(2);
    }
    // The report goes back through the pipe. A short write ends the child with code 1.
    const std::string report = body();
    const bool written =
        ::write(pipe[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string report;
  char buffer[256];
  // The parent closed its own write end first, so the read loop ends when the child exits and its
  // end closes.
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal, or ending with code 2, gives no report. Any other exit gives
  // whatever was read, for the test to compare.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
  return report;
}

TEST_F(FileSystemTest, ReportsFullAndReadOnlyDisks) {
  temp_.Write("data\\big.bin", std::string(1 << 20, 'x'));
  ASSERT_EQ(System().MakeFolder(temp_.Path("full")), 0u);
  ASSERT_EQ(System().MakeFolder(temp_.Path("ro")), 0u);
  const auto report = InPrivateMounts([&] {
    const std::string full = temp_.Native("full").string();
    const std::string ro = temp_.Native("ro").string();
    // Both folders become 64 KiB tmpfs mounts in the child, too small for the 1 MiB source.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0 ||
        ::mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=64k") != 0) {
      ::_exit(2);
    }
    temp_.Write("full\\keep.bin", "old");
    temp_.Write("ro\\keep.bin", "old");
    // The second folder is made read-only only after keep.bin is written, so it holds a file that
    // cannot be replaced.
    if (::mount("tmpfs", ro.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(2);
    std::string out;
    const auto note = [&out](const std::string& text) { out += text + " "; };
    const std::string big = temp_.Path("data\\big.bin");
    note(std::to_string(System().CopyOver(big, temp_.Path("full\\keep.bin"))));
    note(std::to_string(System().CopyOver(big, temp_.Path("full\\new.bin"))));
    note(Contents("full\\keep.bin"));
    for (const std::string& name : System().ListFiles(temp_.Path("full"))) note(name);
    note("|");
    note(std::to_string(System().MakeFolder(temp_.Path("ro\\new"))));
    note(std::to_string(System().CopyOver(big, temp_.Path("ro\\keep.bin"))));
    note(std::to_string(System().CopyOver(big, temp_.Path("ro\\new.bin"))));
    note(Contents("ro\\keep.bin"));
    return out;
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  // The report lists the codes, then the target's contents, then the full folder's listing, with
  // "|" before the read-only folder's results. Both refused copies leave "old" and no other file.
  EXPECT_EQ(*report, "112 112 old keep.bin | 5 5 5 old ");
}
#endif

// --- Whole-file writes, reads in pieces and removals (the record of
// installations and its undo).

TEST_F(FileSystemTest, WritesWholeFilesInOneStep) {
  struct Case {
    const char* path;
    unsigned code;
    const char* result;
  };
  const Case cases[] = {
      {"out\\new.txt", 0, "written"},
      {"out\\old.txt", 0, "written"},
      {"out\\ro.txt", sys::kErrorAccessDenied, "locked"},
      {"data\\sub", sys::kErrorAccessDenied, "<none>"},
      {"nowhere\\new.txt", sys::kErrorPathNotFound, "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(System().WriteAll(temp_.Path(c.path), "written"), c.code) << c.path;
    EXPECT_EQ(Contents(c.path), c.result) << c.path;
  }
  // A refused write leaves no extra file in "out", and new.txt is the only one added.
  EXPECT_EQ(System().ListFiles(temp_.Path("out")),
            (std::vector<std::string>{"new.txt", "old.txt", "ro.txt"}));
}

TEST_F(FileSystemTest, ReadsInPiecesOfBoundedSize) {
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 11);
  temp_.Write("data\\big.bin", big);
  std::string read;
  std::size_t pieces = 0, largest = 0;
  ASSERT_EQ(System().ReadChunks(temp_.Path("data\\big.bin"),
                                [&](std::string_view piece) {
                                  read += piece;
                                  ++pieces;
                                  largest = std::max(largest, piece.size());
                                }),
            0u);
  EXPECT_TRUE(read == big);
  // A 3 MiB file comes in more than one piece, and no piece is larger than 1 MiB.
  EXPECT_GT(pieces, 1u);
  EXPECT_LE(largest, std::size_t{1} << 20);

  std::string hash;
  // HashFile, which reads the file in pieces, gives the same fingerprint as ContentHashHex on the
  // whole bytes.
  EXPECT_EQ(sys::HashFile(System(), temp_.Path("data\\big.bin"), hash), 0u);
  EXPECT_EQ(hash, sys::ContentHashHex(big));
  // Hashed as an older record's SHA-256 was made.
  const std::string older = sys::Sha256Hex("x");
  // HashFileLike picks SHA-256 because the recorded hash it is given is a SHA-256 hex.
  EXPECT_EQ(sys::HashFileLike(System(), temp_.Path("data\\big.bin"), older, hash), 0u);
  EXPECT_EQ(hash, sys::Sha256Hex(big));
  EXPECT_EQ(sys::HashFile(System(), temp_.Path("data\\missing.bin"), hash),
            sys::kErrorFileNotFound);
  // A failed hash leaves the output empty.
  EXPECT_EQ(hash, "");
  EXPECT_EQ(sys::HashFile(System(), temp_.Path("data\\sub"), hash), sys::kErrorAccessDenied);
}

TEST_F(FileSystemTest, RemovesFilesAndEmptyFoldersOnly) {
  // RemoveFile refuses a missing file, a read-only file and a folder, each with its own code, and
  // leaves the latter two in place. RemoveFolder refuses a folder with contents and a file, and
  // removes only an empty folder.
  EXPECT_EQ(System().RemoveFile(temp_.Path("out\\old.txt")), 0u);
  EXPECT_EQ(Contents("out\\old.txt"), "<none>");
  EXPECT_EQ(System().RemoveFile(temp_.Path("out\\old.txt")), sys::kErrorFileNotFound);
  EXPECT_EQ(System().RemoveFile(temp_.Path("out\\ro.txt")), sys::kErrorAccessDenied);
  EXPECT_EQ(Contents("out\\ro.txt"), "locked");
  EXPECT_EQ(System().RemoveFile(temp_.Path("data\\sub")), sys::kErrorAccessDenied);
  EXPECT_TRUE(System().IsFolder(temp_.Path("data\\sub")));

  EXPECT_NE(System().RemoveFolder(temp_.Path("data")), 0u);
  EXPECT_TRUE(System().IsFolder(temp_.Path("data")));
  EXPECT_NE(System().RemoveFolder(temp_.Path("data\\a.txt")), 0u);
  EXPECT_EQ(System().RemoveFolder(temp_.Path("data\\sub")), 0u);
  EXPECT_FALSE(System().IsFolder(temp_.Path("data\\sub")));
}

#ifdef _WIN32
// A file the game holds open is not removed: the removal says so.
TEST_F(FileSystemTest, DoesNotRemoveAFileHeldOpen) {
  // The file is shared for reading only, so removing and writing it are refused while reading
  // still works. All results are taken before the handle closes.
  HANDLE held = CreateFileW(temp_.Native("out\\old.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const unsigned removed = System().RemoveFile(temp_.Path("out\\old.txt"));
  const unsigned written = System().WriteAll(temp_.Path("out\\old.txt"), "new");
  std::string hash;
  const unsigned hashed = sys::HashFile(System(), temp_.Path("out\\old.txt"), hash);
  CloseHandle(held);
  EXPECT_EQ(removed, sys::kErrorSharingViolation);
  EXPECT_TRUE(written == sys::kErrorAccessDenied || written == sys::kErrorSharingViolation)
      << written;
  EXPECT_EQ(hashed, 0u);  // reading it is still allowed
  EXPECT_EQ(Contents("out\\old.txt"), "old");
}
#endif

// --- Installing in two steps: staged copies put in place later, sizes,
// free space and the hold that keeps two runs apart.

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

TEST_F(FileSystemTest, StagesACopyBesideItsTargetShowingEveryByte) {
  // Several copy buffers, with a pattern that shows a lost or repeated block.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 11);
  temp_.Write("data\\big.bin", big);
  // The source is read-only, to show that the staged copy does not carry that mark over.
  temp_.MakeReadOnly("data\\big.bin");
  std::string seen;
  std::string staged;
  // Stage copies the source into a temporary file beside the target and gives each piece to the
  // sink as it goes. The target itself keeps its old contents.
  ASSERT_EQ(System().Stage(temp_.Path("data\\big.bin"), temp_.Path("out\\old.txt"), staged,
                           [&seen](std::string_view piece) { seen += piece; }),
            0u);
  EXPECT_TRUE(seen == big);
  EXPECT_EQ(Contents("out\\old.txt"), "old");

  std::uint32_t pid = 0;
  // The staged name follows the temporary pattern with this process id, the kind of name
  // RemoveStaleTemporaries clears once the process has ended.
  EXPECT_TRUE(sys::ParseTemporaryFileName(NameOf(staged), pid)) << staged;
  EXPECT_EQ(pid, TempFolder::Pid());
  // The staged file sits in the target's own folder.
  EXPECT_EQ(staged, temp_.Path("out\\" + NameOf(staged)));
  std::string bytes;
  EXPECT_EQ(System().ReadAll(staged, bytes), 0u);
  EXPECT_TRUE(bytes == big);
  // Read-only files are refused removal: the copy of a read-only source is not.
  EXPECT_EQ(System().RemoveFile(staged), 0u);
  EXPECT_EQ(System().ListFiles(temp_.Path("out")), (std::vector<std::string>{"old.txt", "ro.txt"}));
}

// Around the edges of the copy buffers, whose sink runs beside the copy:
// every byte is shown once, in order, before the call returns, and reads
// back the same way.
TEST_F(FileSystemTest, StagesAndReadsEverySizeShowingEveryByteInOrder) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // The sizes cover an empty file and one byte below, at and above the 1 MiB piece size, plus
  // three pieces and five bytes.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kChunk - 1, kChunk, kChunk + 1,
                                 3 * kChunk + 5}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + size) >> 9);
    temp_.Write("data\\sized.bin", bytes);
    std::string staged, seen;
    ASSERT_EQ(System().Stage(temp_.Path("data\\sized.bin"), temp_.Path("out\\sized.bin"), staged,
                             [&seen](std::string_view piece) { seen += piece; }),
              0u)
        << size;
    EXPECT_TRUE(seen == bytes) << size;
    std::string read;
    EXPECT_EQ(System().ReadChunks(staged, [&read](std::string_view piece) { read += piece; }), 0u)
        << size;
    EXPECT_TRUE(read == bytes) << size;
    EXPECT_EQ(System().RemoveFile(staged), 0u) << size;
  }
}

// A package file opened once for its check is copied whole each time it is
// staged, with or without a sink; on Windows no one writes it meanwhile.
TEST_F(FileSystemTest, StagesAnOpenSourceWholeEachTime) {
  std::string big(2 * 1024 * 1024 + 9, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) >> 10);
  temp_.Write("data\\model.4ds", big);
  unsigned code = 99;
  // OpenSource gives an open source with its size and sets the code to 0. On failure it gives null
  // and the error code instead.
  const auto source = System().OpenSource(temp_.Path("data\\model.4ds"), code);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(source->size(), big.size());
#ifdef _WIN32
  // While the source is open, no one can open the file for writing, even when every sharing mode
  // is asked for.
  HANDLE writer = CreateFileW(temp_.Native("data\\model.4ds").c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
#endif
  for (const char* target : {"out\\first.4ds", "out\\second.4ds", "out\\third.4ds"}) {
    std::string staged, seen;
    // The third target is staged with an empty std::function as its sink.
    const bool withSink = std::string(target) != "out\\third.4ds";
    std::function<void(std::string_view)> sink;
    if (withSink) sink = [&seen](std::string_view piece) { seen += piece; };
    ASSERT_EQ(System().StageSource(*source, temp_.Path(target), staged, sink), 0u) << target;
    if (withSink) {
      EXPECT_TRUE(seen == big) << target;
    }
    // Place moves the staged copy onto the target, and then the target must match the source byte
    // for byte.
    EXPECT_EQ(System().Place(staged, temp_.Path(target)), 0u) << target;
    EXPECT_TRUE(Contents(target) == big) << target;
  }
  // A missing file opens as ReadableSize tells.
  code = 0;
  EXPECT_EQ(System().OpenSource(temp_.Path("data\\missing.4ds"), code), nullptr);
  EXPECT_EQ(code, sys::kErrorFileNotFound);
}

TEST_F(FileSystemTest, FailedStageLeavesNothingBehind) {
  struct Case {
    const char* from;
    const char* to;
    unsigned code;
  };
  const Case cases[] = {
      {"data\\missing.txt", "out\\old.txt", sys::kErrorFileNotFound},
      {"nowhere\\a.txt", "out\\old.txt", sys::kErrorPathNotFound},
      {"data\\sub", "out\\old.txt", sys::kErrorAccessDenied},
      {"data\\a.txt", "nowhere\\new.txt", sys::kErrorPathNotFound},
      {"data\\a.txt", "data\\sub", sys::kErrorAccessDenied},
  };
  // A failed Stage sets `staged` to an empty string, so a caller has nothing to place or remove.
  for (const Case& c : cases) {
    std::string staged = "stale";
    EXPECT_EQ(System().Stage(temp_.Path(c.from), temp_.Path(c.to), staged, [](std::string_view) {}),
              c.code)
        << c.from << " -> " << c.to;
    EXPECT_EQ(staged, "") << c.from << " -> " << c.to;
  }
  // The listings show that no temporary file was left in "out" or "data".
  EXPECT_EQ(System().ListFiles(temp_.Path("out")), (std::vector<std::string>{"old.txt", "ro.txt"}));
  EXPECT_EQ(System().ListFiles(temp_.Path("data")),
            (std::vector<std::string>{"a.txt", "empty.txt", "\xC3\xA4pfel.tga"}));
  EXPECT_EQ(Contents("out\\old.txt"), "old");
}

TEST_F(FileSystemTest, PlacesAStagedCopyOrLeavesIt) {
  struct Case {
    const char* to;
    bool keepExisting;
    unsigned code;
    const char* result;  // contents of `to` afterwards
  };
  const Case cases[] = {
      {"out\\new.txt", false, 0, "alpha"},
      {"out\\old.txt", false, 0, "alpha"},
      {"OUT\\OLD.TXT", false, 0, "alpha"},
      {"out\\fresh.txt", true, 0, "alpha"},
      {"out\\old.txt", true, sys::kErrorFileExists, "old"},
      {"out\\ro.txt", false, sys::kErrorAccessDenied, "locked"},
      {"data\\sub", false, sys::kErrorAccessDenied, "<none>"},
      {"nowhere\\new.txt", false, sys::kErrorPathNotFound, "<none>"},
  };
  std::string placed;
  for (const Case& c : cases) {
    // old.txt is written afresh each round, because an earlier row replaced its contents.
    temp_.Write("out\\old.txt", "old");
    std::string staged;
    ASSERT_EQ(System().Stage(temp_.Path("data\\a.txt"), temp_.Path("out\\staged.txt"), staged,
                             [](std::string_view) {}),
              0u);
    EXPECT_EQ(System().Place(staged, temp_.Path(c.to), c.keepExisting), c.code) << c.to;
    EXPECT_EQ(Contents(c.to), c.result) << c.to;
    // A successful Place removes the staged name, while a refused one leaves the staged copy
    // whole.
    if (c.code == 0) {
      EXPECT_FALSE(System().IsFile(staged)) << c.to;
      placed = staged;
    } else {
      // Still whole, for another try or for the undo to remove.
      std::string bytes;
      EXPECT_EQ(System().ReadAll(staged, bytes), 0u) << c.to;
      EXPECT_EQ(bytes, "alpha") << c.to;
      EXPECT_EQ(System().RemoveFile(staged), 0u) << c.to;
    }
  }
  // Placing a staged name that was already moved gives file-not-found.
  EXPECT_EQ(System().Place(placed, temp_.Path("out\\again.txt")), sys::kErrorFileNotFound);
  // Only the successful rows added files: fresh.txt and new.txt.
  EXPECT_EQ(System().ListFiles(temp_.Path("out")),
            (std::vector<std::string>{"fresh.txt", "new.txt", "old.txt", "ro.txt"}));
}

TEST_F(FileSystemTest, TellsTheSizeOfReadableFiles) {
  struct Case {
    const char* path;
    unsigned code;
    std::uint64_t size;
  };
  // Beyond 4 GiB, so that a size cut to 32 bits would look small.
  temp_.WriteHuge("data\\huge.bin", (std::uint64_t{1} << 32) + 10);
  const Case cases[] = {
      {"data\\a.txt", 0, 5},
      {"DATA\\A.TXT", 0, 5},
      {"data\\empty.txt", 0, 0},
      {"data\\huge.bin", 0, (std::uint64_t{1} << 32) + 10},
      {"data\\missing.txt", sys::kErrorFileNotFound, 0},
      {"nowhere\\a.txt", sys::kErrorPathNotFound, 0},
      {"data\\sub", sys::kErrorAccessDenied, 0},
  };
  for (const Case& c : cases) {
    // ReadableSize, which opens the file, and FileSize, which does not, must give the same size
    // and code. Starting from 99 shows that a failure sets the size to 0.
    std::uint64_t size = 99;
    EXPECT_EQ(System().ReadableSize(temp_.Path(c.path), size), c.code) << c.path;
    EXPECT_EQ(size, c.size) << c.path;
    // The size the folder tells, the file unopened, is the same.
    size = 99;
    EXPECT_EQ(System().FileSize(temp_.Path(c.path), size), c.code) << c.path;
    EXPECT_EQ(size, c.size) << c.path;
  }
  std::uint64_t size = 99;
#ifdef _WIN32
  // Another program writing to the file holds it; its size is still told
  // without opening it.
  HANDLE held = CreateFileW(temp_.Native("out\\old.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::uint64_t told = 0;
  // FileSize tells the size of a file held open for writing elsewhere, while ReadableSize is
  // refused with a sharing violation. Both results are taken before the handle closes.
  const unsigned toldCode = System().FileSize(temp_.Path("out\\old.txt"), told);
  const unsigned code = System().ReadableSize(temp_.Path("out\\old.txt"), size);
  CloseHandle(held);
  EXPECT_EQ(code, sys::kErrorSharingViolation);
  EXPECT_EQ(toldCode, 0u);
  EXPECT_EQ(told, 3u);
#else
  // Opening a FIFO nobody writes to would wait forever.
  ASSERT_EQ(::mkfifo(temp_.Native("data\\pipe").c_str(), 0666), 0);
  // A FIFO is refused as not readable, without being opened.
  EXPECT_EQ(System().ReadableSize(temp_.Path("data\\pipe"), size), sys::kErrorAccessDenied);
#endif
  EXPECT_EQ(size, 0u);
}

TEST_F(FileSystemTest, TellsTheFreeSpaceOfAFolder) {
  // Another program may write meanwhile: near enough to catch a wrong unit.
  const std::uint64_t expected = fs::space(temp_.Native("data")).available;
  ASSERT_GT(expected, 0u);
  for (const char* folder : {"data", "data\\", "DATA\\SUB"}) {
    std::uint64_t bytes = 0;
    EXPECT_EQ(System().FreeSpace(temp_.Path(folder), bytes), 0u) << folder;
    // The free space must lie within an eighth of the native value either side, whatever spelling
    // of the folder is used.
    EXPECT_GT(bytes, expected - expected / 8) << folder;
    EXPECT_LT(bytes, expected + expected / 8) << folder;
  }
  std::uint64_t bytes = 99;
  // A missing folder gives a nonzero code and sets the byte count to 0.
  EXPECT_NE(System().FreeSpace(temp_.Path("nowhere"), bytes), 0u);
  EXPECT_EQ(bytes, 0u);
}

TEST_F(FileSystemTest, HoldsALockFileForOneHolderAtATime) {
  const std::string lock = temp_.Path("out\\run.lock");
  unsigned code = 99;
  // The first hold creates the lock file. A second hold in the same process is refused with a
  // sharing violation, whatever the case of the name.
  auto first = System().HoldExclusively(lock, code);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(System().IsFile(lock));
  for (const char* spelling : {"out\\run.lock", "OUT\\Run.Lock"}) {
    code = 99;
    EXPECT_EQ(System().HoldExclusively(temp_.Path(spelling), code), nullptr) << spelling;
    EXPECT_EQ(code, sys::kErrorSharingViolation) << spelling;
  }
  // Releasing the hold removes the lock file, so a new hold then succeeds and "out" is left as it
  // was.
  first.reset();
  EXPECT_FALSE(System().IsFile(lock));

  auto next = System().HoldExclusively(lock, code);
  EXPECT_NE(next, nullptr);
  EXPECT_EQ(code, 0u);
  next.reset();
  EXPECT_EQ(System().ListFiles(temp_.Path("out")), (std::vector<std::string>{"old.txt", "ro.txt"}));
}

TEST_F(FileSystemTest, HoldsWhatARunThatEndedLeftOrRefusesTheName) {
  struct Case {
    const char* path;
    unsigned code;
  };
  const Case cases[] = {
      {"out\\old.txt", 0},  // as a lock file a crashed run left
      {"nowhere\\run.lock", sys::kErrorPathNotFound},
      {"data\\sub", sys::kErrorAccessDenied},
  };
  for (const Case& c : cases) {
    unsigned code = 99;
    // Each hold is released at the end of its round, and releasing it removes the file. This
    // includes old.txt, which existed before it was taken.
    auto hold = System().HoldExclusively(temp_.Path(c.path), code);
    EXPECT_EQ(code, c.code) << c.path;
    EXPECT_EQ(hold != nullptr, c.code == 0) << c.path;
  }
  // Let go of at once, and its file with it.
  EXPECT_FALSE(System().IsFile(temp_.Path("out\\old.txt")));
  EXPECT_TRUE(System().IsFolder(temp_.Path("data\\sub")));
}

#ifndef _WIN32
// The code of a hold on `path` taken in another process.
int HoldInChild(const std::string& path) {
  // The child takes the hold, releases it at once and exits with the code. Only the low 8 bits of
  // an exit status reach the parent, and -1 means the child could not be run or did not exit
  // normally.
  const pid_t child = ::fork();
  if (child == 0) {
    unsigned code = 99;
    System().HoldExclusively(path, code).reset();
    ::_exit(static_cast<int>(code));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FileSystemTest, HoldKeepsOtherProcessesOut) {
  const std::string lock = temp_.Path("out\\run.lock");
  unsigned code = 99;
  auto hold = System().HoldExclusively(lock, code);
  ASSERT_NE(hold, nullptr);
  // While this process holds the lock, a child is refused. Once it is released, the child gets the
  // hold and, releasing it, removes the file.
  EXPECT_EQ(HoldInChild(lock), static_cast<int>(sys::kErrorSharingViolation));
  EXPECT_TRUE(System().IsFile(lock));
  hold.reset();
  EXPECT_EQ(HoldInChild(lock), 0);
  EXPECT_FALSE(System().IsFile(lock));
}

TEST_F(FileSystemTest, StageOnAFullDiskLeavesNoTemporaryFile) {
  temp_.Write("data\\big.bin", std::string(1 << 20, 'x'));
  ASSERT_EQ(System().MakeFolder(temp_.Path("full")), 0u);
  const auto report = InPrivateMounts([&] {
    const std::string full = temp_.Native("full").string();
    // The folder becomes a 64 KiB tmpfs in the child, too small for the 1 MiB source.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0) ::_exit(2);
    std::string staged = "stale";
    std::string out = std::to_string(System().Stage(
        temp_.Path("data\\big.bin"), temp_.Path("full\\new.bin"), staged, [](std::string_view) {}));
    out += " [" + staged + "]";
    for (const auto& entry : System().ListEntries(temp_.Path("full"))) out += " " + entry.name;
    return out;
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  // The report shows Stage's code, `staged` cleared to empty between the brackets, and no entries
  // at all in the full folder.
  EXPECT_EQ(*report, "112 []");
}
#endif

}  // namespace
