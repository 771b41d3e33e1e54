// The package checker run as the real program on small fixture packages.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "VehicleTables.h"
#include "check/Checker.h"
#include "check/VehiclesCheck.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "sys/Text.h"

namespace {

// ---- files and processes -------------------------------------------------

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  // Widens each UTF-16 code unit into a wchar_t one for one, which keeps the text intact because
  // wchar_t is 16 bits on Windows.
  const std::u16string w = sys::Utf8ToUtf16(utf8);
  return std::wstring(w.begin(), w.end());
}
#endif

// Each call makes a new, empty folder and returns its path in UTF-8, so the callers can own it and
// remove it when done.
std::string TempRoot() {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH];
  GetTempPathW(MAX_PATH, buffer);
  std::wstring base = buffer;
  // The counter starts at the process ID and rises until CreateDirectoryW succeeds; a name that
  // already exists fails and moves on to the next one, and the loop ends only by returning.
  for (unsigned n = GetCurrentProcessId();; ++n) {
    const std::wstring dir = base + L"quorrel-check-" + std::to_wstring(n);
    if (CreateDirectoryW(dir.c_str(), nullptr))
      return sys::Utf16ToUtf8(std::u16string(dir.begin(), dir.end()));
  }
#else
  // mkdtemp replaces the six X characters in this local array, and the returned pointer into it is
  // copied into the std::string before the array goes out of scope.
  char pattern[] = "/tmp/quorrel-check-XXXXXX";
  return mkdtemp(pattern);
#endif
}

// Separator used when building real paths. Relative paths in the fixtures are always written with
// backslashes and are turned into this character on the way to disk.
const char kSep =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// Failures are ignored, including a folder that already exists, so callers can make the same
// folder again without checking first.
void MakeFolder(const std::string& path) {
#ifdef _WIN32
  CreateDirectoryW(Wide(path).c_str(), nullptr);
#else
  ::mkdir(path.c_str(), 0777);
#endif
}

// Writes `bytes` to `root` + `rel` (backslashes in `rel`), making folders.
void PutFile(const std::string& root, const std::string& rel, const std::string& bytes) {
  // The loop walks `rel` one backslash segment at a time. For "maps\inner\wheel.tga" it appends
  // "maps" and makes it, then "inner" and makes it, then "wheel.tga", which becomes the file.
  std::string path = root;
  std::size_t start = 0;
  // The `<=` runs the loop once more at the end of `rel`, so the last segment, the file name, is
  // appended but no folder is made for it.
  for (std::size_t i = 0; i <= rel.size(); ++i) {
    if (i < rel.size() && rel[i] != '\\') continue;
    path += kSep + rel.substr(start, i - start);
    start = i + 1;
    if (i < rel.size()) MakeFolder(path);
  }
#ifdef _WIN32
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // ASSERT_NE returns from this void function only, so the test is marked failed while the caller
  // carries on.
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD done = 0;
  // CREATE_ALWAYS truncates a file that is already there, so a case's change fully replaces the
  // clean package's bytes.
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(h);
#else
  // The temporary stream flushes and closes at the end of the statement. Binary mode keeps the
  // fixtures' CRLF line ends exactly as written.
  std::ofstream(path, std::ios::binary) << bytes;
#endif
}

// A file of `size` bytes at `root` + `rel` that takes no room where the file
// system allows it.
void PutHuge(const std::string& root, const std::string& rel, std::uint64_t size) {
  // PutFile makes the folders and an empty file. The backslashes are then converted here because
  // PutFile does not return the path it built.
  PutFile(root, rel, "");
  std::string path = root + kSep + rel;
  for (char& c : path)
    if (c == '\\') c = kSep;
  std::error_code error;
  // resize_file extends the empty file to `size`. GiveTheLimitApplied uses this for a bitmap of 64
  // MiB plus one byte without writing that many bytes.
  std::filesystem::resize_file(std::filesystem::u8path(path), size, error);
  ASSERT_FALSE(error) << path;
}

// Marks a file hidden the way the platform does: a dot name there already
// is one on POSIX; Windows needs the attribute.
void Hide(const std::string& root, std::string rel) {
#ifdef _WIN32
  // Only the attribute is set; the file must already exist, which is why cases hide files after
  // they are written.
  SetFileAttributesW(Wide(root + "\\" + rel).c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
  (void)root;
  (void)rel;
#endif
}

#ifdef _WIN32
// The Linux path of a path, where the tests run under Wine; empty elsewhere.
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // Looked up once per process. The export exists only under Wine, so on plain Windows this is
  // null and every UnixPath call returns an empty string.
  static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) return {};
  // The path is converted to the Linux path Wine maps it to. A null result means Wine has no Linux
  // path for it.
  char* unix = toUnix(Wide(path).c_str());
  if (unix == nullptr) return {};
  std::string result = unix;
  // The name is copied before its buffer goes back to the process heap, so the returned string
  // owns its bytes.
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// FindFirstFileW finds folders as well as files, so this answers for either kind of entry.
bool Exists(const std::string& path) {
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW(Wide(path).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// Runs a Linux command line through Wine, which starts such programs but
// cannot wait for them: true once `made` exists (or, with `gone`, no longer
// does), within `seconds`.
bool RunUnix(std::wstring command, const std::string& made, bool gone = false, int seconds = 5) {
  // Without a Linux path for `made` there is nothing to wait for, so no process is started and the
  // caller sees false.
  if (UnixPath(made).empty()) return false;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW needs a writable, NUL-terminated command line; the pushed terminator makes
  // `command.data()` one.
  command.push_back(L'\0');
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &process))
    return false;
  // Both handles are closed at once because completion is judged by the file `made`, never by the
  // process.
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // The file is checked every 50 ms, 20 times a second: the default 5 seconds gives 100 checks and
  // 60 seconds gives 1200.
  for (int i = 0; i < seconds * 20; ++i) {
    // With `gone` false this succeeds once `made` exists; with `gone` true it succeeds once `made`
    // has disappeared.
    if (Exists(made) != gone) return true;
    Sleep(50);
  }
  return false;
}
#endif

// `count` files in `root`\aaa, f00000 and on.
void PutFillers(const std::string& root, int count) {
  // The folder aaa is made first so the files below have somewhere to go.
  MakeFolder(root + kSep + "aaa");
#ifdef _WIN32
  // One Linux program makes them in a moment; Wine takes a minute.
  const std::size_t cut = root.rfind(kSep);
  // The line file lies beside `root`, as root-lines, so it never appears in the package being
  // checked.
  const std::string lines = root + "-lines";
  PutFile(root.substr(0, cut), root.substr(cut + 1) + "-lines", std::string(count, '\n'));
  char last[16];
  // The name of the last file split writes, which is what RunUnix waits for. For 20000 files it is
  // f19999.
  std::snprintf(last, sizeof last, "f%05d", count - 1);
  // split writes one file per line, named f00000 upward, into aaa. Each of these files holds a
  // single newline, whereas the loop below writes empty files.
  if (RunUnix(L"/usr/bin/split -l 1 -d -a 5 \"" + Wide(UnixPath(lines)) + L"\" \"" +
                  Wide(UnixPath(root + kSep + "aaa")) + L"/f\"",
              root + kSep + "aaa" + kSep + last, false, 60))
    return;
#endif
  // The loop runs on POSIX, and on Windows when split could not be run or did not finish within 60
  // seconds.
  for (int i = 0; i < count; ++i) {
    char name[16];
    // Five zero-padded digits keep the names in order as text, so f00010 sorts after f00009.
    std::snprintf(name, sizeof name, "f%05d", i);
    PutFile(root, std::string("aaa\\") + name, "");
  }
}

// Entries a zip cannot hold but a folder on disk can, and names Windows
// programs cannot make.
enum class Odd { LinkOutside, FolderLinkOutside, LinkInside, Fifo, File };

// Puts a FIFO, a link to `target`, or an empty file whose name Windows would
// take for a device, at `root` + `rel` in place of what is there. Returns
// why it cannot be made here, or nothing.
std::string MakeOdd(const std::string& root, const std::string& rel, Odd kind,
                    const std::string& target) {
  // The real path of the entry, with the fixture's backslashes turned into the platform separator.
  std::string path = root + kSep + rel;
  for (char& c : path)
    if (c == '\\') c = kSep;
  std::error_code ignored;
  // Whatever PutFile wrote under this name is removed first, a folder included, so the FIFO or
  // link can take its place. An Odd::File is made over any file of that name.
  if (kind != Odd::File) std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
#ifdef _WIN32
  // Windows programs cannot make FIFOs, nor links Wine shows as links, nor
  // files named like devices; a Linux program started through Wine can.
  std::wstring command;
  // The file RunUnix waits for: the entry itself for FIFOs and links.
  std::string made = path;
  if (kind == Odd::File) {
    // Found by the folder's path, and waited for by another file's: the
    // name itself would be taken for the device.
    static int count = 0;
    // The static counter gives every device-like file its own marker, root-made-1, root-made-2 and
    // on, so a later call never finds a marker an earlier call left.
    made = root + "-made-" + std::to_string(++count);
    // The folder part is mapped to its Linux path and the last name is appended unmapped. One
    // touch command then makes both that file and the marker.
    const std::size_t cut = path.rfind(kSep);
    command = L"/usr/bin/touch \"" + Wide(UnixPath(path.substr(0, cut))) + L"/" +
              Wide(path.substr(cut + 1)) + L"\" \"" + Wide(UnixPath(made)) + L"\"";
  } else if (kind == Odd::Fifo) {
    command = L"/usr/bin/mkfifo \"" + Wide(UnixPath(path)) + L"\"";
  } else {
    // The link is made at `path` and points to the Linux path of `target`.
    command = L"/bin/ln -s \"" + Wide(UnixPath(target)) + L"\" \"" + Wide(UnixPath(path)) + L"\"";
  }
  // The message returned here makes the test skip, not fail, where Linux programs cannot be run.
  if (!RunUnix(command, made)) return "cannot run Linux programs here to make " + rel;
#else
  // The kind selects the POSIX call: opening an ofstream makes the file, and mkfifo or symlink
  // make the others. Each reports its own failure.
  const bool failed = kind == Odd::File ? !std::ofstream(path).good()
                      : kind == Odd::Fifo ? ::mkfifo(path.c_str(), 0666) != 0
                                          : ::symlink(target.c_str(), path.c_str()) != 0;
  if (failed) return "cannot make " + rel;
#endif
  // An empty string tells the caller the entry was made.
  return {};
}

// A file that cannot be opened gives an empty string; RunChecker compares that empty string like
// any other output.
std::string FileBytes(const std::string& path) {
#ifdef _WIN32
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         0, nullptr);
  std::string bytes;
  if (h == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
#else
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // Streaming the file's buffer copies every byte, NULs and CRs included.
  s << in.rdbuf();
  return s.str();
#endif
}

void RemoveTree(const std::string& root) {
  std::error_code ignored;
  // Errors are ignored, so a tree that is partly or wholly gone does not fail the test.
  std::filesystem::remove_all(std::filesystem::u8path(root), ignored);
}

std::string CheckerPath() {
  // QUORREL_CHECK_EXE comes from the build as a preprocessor definition.
  std::string path = QUORREL_CHECK_EXE;
#ifdef _WIN32
  // Under Wine, drive Z shows the Linux root, so "/b/check" becomes "Z:/b/check" here and
  // "Z:\b\check" after the loop below.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a build path seen from Wine
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

// exitCode stays -1 when the process never started, was stopped at the time limit, or did not exit
// normally, so it can never match a case's expected code.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A run that takes longer has hung, on a FIFO say: it is ended and fails.
constexpr int kRunLimitSeconds = 120;

// Runs quorrel-check with `args`; output and error go through files.
Result RunChecker(const std::vector<std::string>& args, const std::string& scratch) {
  // Both files are truncated at every run, so each Result must be read before the next run with
  // the same scratch folder. RunChecker does this before it returns.
  const std::string outPath = scratch + kSep + "out.txt";
  const std::string errPath = scratch + kSep + "err.txt";
  Result result;
#ifdef _WIN32
  // Each argument is quoted, so package folders whose names hold blanks reach the checker as one
  // argument each.
  std::wstring command = L"\"" + Wide(CheckerPath()) + L"\"";
  for (const std::string& arg : args) command += L" \"" + Wide(arg) + L"\"";
  // Inheritable handles, together with bInheritHandles TRUE below, let the child write to the two
  // files as its standard output and error.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(Wide(outPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileW(Wide(errPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  // Standard input comes from NUL, so the checker never waits for input from a console.
  HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // CreateProcessW needs a writable command line; the copy is kept so that every retry passes the
  // same text.
  std::vector<wchar_t> line(command.begin(), command.end());
  line.push_back(L'\0');
  // Wine now and then fails to start a process at all; that says nothing
  // about the checker, so the start is tried again.
  bool started = false;
  // Up to three tries, 200 ms apart. If none works, `started` stays false and exitCode stays -1.
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                             nullptr, nullptr, &startup, &process) != 0;
    if (!started) Sleep(200);
  }
  if (started) {
    // After 120 seconds the process is ended with code 999, then waited for again so its output
    // files are complete before they are read.
    if (WaitForSingleObject(process.hProcess, kRunLimitSeconds * 1000) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 999);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // 999 is the code TerminateProcess set above, so a run that hung reports -1.
    result.exitCode = code == 999 ? -1 : static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  // The parent's copies of the handles are closed only after the child has ended, which leaves the
  // files complete for FileBytes.
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
#else
  const pid_t pid = fork();
  // In the child, the two files replace file descriptors 1 and 2 before exec; standard input is
  // inherited from the test.
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // argv[0] is the program's path, and each pointer stays valid until execv because the strings
    // outlive the call.
    std::vector<char*> argv;
    const std::string exe = CheckerPath();
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // WNOHANG polling every 50 ms; at 2400 polls, that is 120 seconds, the child is killed and
  // reaped so the loop always ends.
  for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    if (waited == kRunLimitSeconds * 20) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(50000);
  }
  // A child ended by a signal, SIGKILL included, is not WIFEXITED, so it reports -1. A failed
  // execv exits with 127.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  // Both files are read after the process has ended, so they hold all it wrote.
  result.out = FileBytes(outPath);
  result.err = FileBytes(errPath);
  return result;
}

// ---- a small JSON reader, enough for the checker's output ----------------

struct Json {
  // One struct serves every kind; only the members that match `kind` are filled. The reader has no
  // booleans, negative numbers or fractions, so such input fails to parse.
  enum Kind { Null, Number, String, Array, Object } kind = Null;
  long number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;
  // map::at throws std::out_of_range when a key is absent, so a finding without a field such as
  // "path" ends the test instead of being read as null.
  const Json& operator[](const std::string& key) const { return fields.at(key); }
};

// A recursive-descent reader over a reference to the text, so the string passed in must outlive
// the reader. Document reads one value and then requires that nothing but blanks is left.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}
  Json Document() {
    Json value = Value();
    Blank();
    if (p_ != s_.size()) Fail();
    return value;
  }
  // Set by Fail. Callers must check it after Document, because the value returned may be only
  // partly built.
  bool failed = false;

 private:
  // Moving to the end makes every later Take and Value see no input, so the nested loops unwind
  // without reading further.
  void Fail() {
    failed = true;
    p_ = s_.size();
  }
  // Only blanks, LF and CR are skipped here; a tab outside a string makes Value fail.
  void Blank() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }
  bool Take(char c) {
    Blank();
    // The comma operator steps past `c` and then yields true.
    if (p_ < s_.size() && s_[p_] == c) return ++p_, true;
    return false;
  }
  Json Value() {
    Json v;
    Blank();
    // `return Fail(), v` records the failure and returns the empty value in one statement; the
    // same idiom is used throughout.
    if (p_ >= s_.size()) return Fail(), v;
    const char c = s_[p_];
    if (c == '{') {
      ++p_;
      v.kind = Json::Object;
      if (Take('}')) return v;
      // The do-while reads at least one member after a non-empty opening brace. A repeated key
      // keeps its last value, because map assignment replaces the earlier one.
      do {
        Blank();
        const std::string key = Str();
        if (!Take(':')) return Fail(), v;
        v.fields[key] = Value();
      } while (Take(','));
      if (!Take('}')) Fail();
    } else if (c == '[') {
      ++p_;
      v.kind = Json::Array;
      if (Take(']')) return v;
      do v.items.push_back(Value());
      while (Take(','));
      if (!Take(']')) Fail();
    } else if (c == '"') {
      v.kind = Json::String;
      v.text = Str();
    } else if (s_.compare(p_, 4, "null") == 0) {
      p_ += 4;
    } else if (c >= '0' && c <= '9') {
      v.kind = Json::Number;
      while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9')
        v.number = v.number * 10 + (s_[p_++] - '0');
    } else {
      Fail();
    }
    return v;
  }
  // Expects to stand on the opening quote and leaves `p_` just past the closing quote.
  std::string Str() {
    std::string out;
    if (p_ >= s_.size() || s_[p_] != '"') return Fail(), out;
    for (++p_; p_ < s_.size(); ++p_) {
      const char c = s_[p_];
      if (c == '"') return ++p_, out;
      // A raw byte below 0x20 inside a string fails, as JSON requires, so a checker that printed
      // an unescaped newline would fail the test here.
      if (static_cast<unsigned char>(c) < 0x20) return Fail(), out;  // must be escaped
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the very last byte breaks out of the loop and ends up in Fail below.
      if (++p_ >= s_.size()) break;
      switch (s_[p_]) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'u': {
          // Four hex digits must follow the u: with the u at index 10, they are indices 11 to 14,
          // so the text must be longer than 14 bytes.
          if (p_ + 4 >= s_.size()) return Fail(), out;
          const unsigned code =
              static_cast<unsigned>(std::stoul(s_.substr(p_ + 1, 4), nullptr, 16));
          out += sys::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code)));
          // This leaves `p_` on the last hex digit; the loop's `++p_` then moves past it.
          p_ += 4;
          break;
        }
        case '"':
        case '\\':
        case '/':
          out += s_[p_];
          break;
        // Any escape not listed, such as \b or \f, fails.
        default:
          return Fail(), out;
      }
    }
    // Reached only when the text ends before the closing quote.
    Fail();
    return out;
  }
  const std::string& s_;
  std::size_t p_ = 0;
};

// ---- fixtures --------------------------------------------------------------

// A 24-bit bottom-up bitmap file of the given size.
std::string Bitmap24(int width, int height) {
  // Rows are padded to a multiple of 4 bytes: width 164 gives 492 bytes, width 100 gives 300 and
  // width 5 gives 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  // 54 bytes of headers, the 14-byte file header and the 40-byte info header, come before the
  // pixels. For 164 x 314 that makes 54 + 492 * 314 = 154542 bytes.
  const std::size_t size = 54 + stride * static_cast<std::size_t>(height);
  std::string b(size, '\0');
  // Writes `v` little-endian at `at`, the byte order bitmap headers use.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B', b[1] = 'M';
  // Offsets: 2 holds the file size, 10 the start of the pixels, 14 the size of the info header,
  // and 18 and 22 width and height. A positive height means rows run bottom-up. All pixels are
  // zero.
  put32(2, static_cast<std::uint32_t>(size));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;   // planes
  b[28] = 24;  // bits
  return b;
}

// An 8-bit bitmap file: run-length coded, which claims any size in a few
// bytes, or plain with every row there.
std::string Bitmap8(int width, int height, bool runLength) {
  // Rows of one byte per pixel, padded to 4: width 4100 gives 4100 bytes, so the plain form
  // carries 4100 * 4100 = 16810000 bytes of pixels.
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
  // Headers plus a 256-entry palette of 4 bytes each; the pixels therefore start at 1078, as
  // written at offset 10. Offset 2, the file size, stays zero.
  std::string b(54 + 256 * 4, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B', b[1] = 'M';
  put32(10, static_cast<std::uint32_t>(b.size()));
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;  // planes
  b[28] = 8;  // bits
  // Offset 30 holds the compression: 1 selects 8-bit run-length coding, 0 plain rows.
  b[30] = runLength ? 1 : 0;
  // Run-length data is just two bytes, so 16000 x 16000 or 40000 x 1 is claimed in a file of about
  // a kilobyte.
  return b + (runLength ? std::string("\0\1", 2)
                        : std::string(stride * static_cast<std::size_t>(height), '\0'));
}

// A table of one car whose first level names `sound`, NUL-framed as a name
// field would be.
std::string TableWithSound(const std::string& sound) {
  // The replaced span is exactly as long as the new text, so the record keeps its length.
  // "fordT_on.wav" has 12 characters and fills the 14 bytes from offset 144.
  std::string record = test_support::VehicleRecord("ROADSTER", 'r');
  record.replace(44 + 100, sound.size() + 2, '\0' + sound + '\0');
  return test_support::VehicleTable({record});
}

// Four sections, each with a key 1, and CRLF line ends; kCutReadme drops one of them and adds
// overlong values.
const char kReadme[] =
    "[deutsch]\r\n1=Ein Auto\r\n[english]\r\n1=A car\r\n[cesky]\r\n1=Auto\r\n[francais]\r\n1=Une "
    "voiture\r\n";

// A complete package that the checker passes without a finding.
std::map<std::string, std::string> CleanPackage() {
  return {
      {"setup.ini",
       "Roadster, Maker, maker@example.com\r\nroadster.4ds\r\nroadster_crash.4ds\r\n"
       "body.tga\r\ninner\\wheel.tga\r\n"},
      {"models\\roadster.4ds", "model"},
      {"models\\roadster_crash.4ds", "crash"},
      {"maps\\body.tga", "texture"},
      {"maps\\inner\\wheel.tga", "texture"},
      {"setup.bmp", Bitmap24(164, 314)},
      {"readme.txt", kReadme},
      {"color\\red.tga", "red"},
      {"cars\\sport.4ds", "variant"},
      {"sounds\\on.wav", "RIFF"},
      {"sounds\\horn.wav", "RIFF"},
      {"tables\\vehicles.bin", TableWithSound("fordT_on.wav")},
  };
}

// Compared as one joined line per finding at the test's end; `says` is checked only as a part of
// the message.
struct Expected {
  const char* severity;
  const char* code;
  const char* file;            // nullptr for none
  int line;                    // 0 for none
  const char* path = nullptr;  // the file the finding is about, when not `file`
  const char* says = nullptr;  // words its message holds
};

// Made by MakeOdd after every file is written; `rel` uses backslashes like the other fixture
// paths.
struct OddEntry {
  Odd kind;
  std::string rel;
  // What a link leads to: a name in the folder beside the package for links
  // outside (secret.ini by default), a path in the package for links inside
  // (models\roadster.4ds by default).
  std::string target = {};
};

// `changes` are applied in order onto CleanPackage's map, so a later change to the same path wins,
// and a nullopt erases that file.
struct Case {
  const char* name;
  // Changes to the clean package: a file's new bytes, or none to remove it.
  std::vector<std::pair<std::string, std::optional<std::string>>> changes;
  std::vector<std::string> hidden;  // files to hide after writing
  int exitCode;
  std::vector<Expected> findings;
  std::vector<OddEntry> odd = {};  // made after the files, in place of any of the same name
  std::string under = {};          // the package's folder below the one checked
  int fillers = 0;                 // files in a folder aaa, listed first
  // Files beside the package, in the folder checked.
  std::vector<std::pair<std::string, std::string>> around = {};
};

// What the links of a case lead to: a file and a folder beside the packages.
const char kSecret[] = "TOP SECRET, Root, root@example.com\r\nsecret.4ds\r\n";

std::string ManyTextures() {
  std::string ini =
      "Roadster, Maker, maker@example.com\r\nroadster.4ds\r\n\r\ninner\\wheel.tga\r\n";
  for (int i = 0; i < 101; ++i) ini += "body.tga\r\n";
  return ini;
}
// Built once at start-up so the Case table below can point into it.
const std::string kManyTextures = ManyTextures();
const std::string kSmallBitmap = Bitmap24(100, 50);
// The deutsch section holds a 1024-character value at key 3 and a 1100-character one at key 200,
// and the francais section is left out; the case expects a warning for each.
const std::string kCutReadme = "[deutsch]\r\n1=kurz\r\n3=" + std::string(1024, 'x') +
                               "\r\n200=" + std::string(1100, 'y') +
                               "\r\n[english]\r\n1=short\r\n[cesky]\r\n1=kratky\r\n";
// UTF-16 LE as Notepad writes it, only without the mark.
std::string BareUtf16(const std::string& ascii) {
  // Each byte is followed by a zero byte, so "ab" becomes a, 0, b, 0, which is UTF-16 LE only for
  // ASCII input.
  std::string bytes;
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}
const std::string kBareUtf16Setup =
    BareUtf16("Roadster, Maker, maker@example.com\r\nroadster.4ds\r\n\r\nbody.tga\r\n");

// Folders 1 to 17 in each other: deeper than the survey goes.
const std::string kDeep = "1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11\\12\\13\\14\\15\\16\\17";
// Two texture lines reach 17 folders down: a plain file at the bottom and one behind a folder
// link.
const std::string kDeepSetup =
    "Roadster, Maker, maker@example.com\r\nroadster.4ds\r\nroadster_crash.4ds\r\nbody.tga\r\n"
    "inner\\wheel.tga\r\n" +
    kDeep + "\\deep.tga\r\n" + kDeep + "\\out\\red.tga\r\n";
// Under maps\, because setup.ini names textures relative to that folder.
const std::string kDeepFifo = "maps\\" + kDeep + "\\deep.tga";
// The trailing backslash matches how the checker reports a folder, as it does "color\" and
// "__MACOSX\"; the case strips it again for the link's own name.
const std::string kDeepLink = "maps\\" + kDeep + "\\out\\";

// Each case's findings are listed in the exact order the checker reports them, since the whole
// list is compared at once; a finding's `file` is the one its line number belongs to.
const Case kCases[] = {
    {"clean", {}, {}, 0, {}},
    {"no setup.ini",
     {{"setup.ini", std::nullopt}},
     {},
     1,
     {{"error", "setup-missing", "setup.ini", 0}}},
    {"empty model line",
     {{"setup.ini", "Roadster, Maker, m@x\r\n\r\n\r\nbody.tga\r\ninner\\wheel.tga\r\n"}},
     {},
     1,
     {{"error", "model-missing", "setup.ini", 2}}},
    {"unsafe names",
     {{"setup.ini",
       "Roadster, Maker, m@x\r\nroadster.4ds\r\n\\abs.4ds\r\n..\\up.tga\r\n"
       "C:x.tga\r\ncon.tga\r\nbody.tga\r\ninner\\wheel.tga\r\n"}},
     {},
     1,
     {{"error", "unsafe-name", "setup.ini", 3, "models\\\\abs.4ds"},
      {"error", "unsafe-name", "setup.ini", 4, "maps\\..\\up.tga"},
      {"error", "unsafe-name", "setup.ini", 5, "maps\\C:x.tga"},
      {"error", "unsafe-name", "setup.ini", 6, "maps\\con.tga"}}},
    {"missing files",
     {{"setup.ini",
       "Roadster, Maker, m@x\r\nroadster.4ds\r\nextra.4ds\r\nbody.tga\r\n\r\n"
       "inner\\gone.tga\r\ninner\\wheel.tga\r\n"}},
     {},
     1,
     {{"error", "file-missing", "setup.ini", 3, "models\\extra.4ds"},
      {"error", "file-missing", "setup.ini", 6, "maps\\inner\\gone.tga"}}},
    {"broken picture",
     {{"setup.bmp", "BM this is not a picture"}},
     {},
     1,
     {{"error", "bitmap-invalid", "setup.bmp", 0}}},
    {"picture size",
     {{"setup.bmp", kSmallBitmap}},
     {},
     0,
     {{"warning", "bitmap-size", "setup.bmp", 0}}},
    {"too many textures",
     {{"setup.ini", kManyTextures}},
     {},
     0,
     {{"warning", "too-many-textures", "setup.ini", 104}}},
    {"readme languages and long lines",
     {{"readme.txt", kCutReadme}},
     {},
     0,
     {{"warning", "readme-language-missing", "readme.txt", 0},
      {"warning", "readme-line-cut", "readme.txt", 0}}},
    {"info line without blanks",
     {{"setup.ini",
       "Roadster,Maker,maker@example.com\r\nroadster.4ds\r\n\r\nbody.tga\r\ninner\\wheel.tga\r\n"}},
     {},
     0,
     {{"warning", "info-line", "setup.ini", 1}}},
    {"info line of one field",
     {{"setup.ini", "Roadster\r\nroadster.4ds\r\n"}},
     {},
     0,
     {{"warning", "info-line", "setup.ini", 1},
      {"warning", "email-invalid", "setup.ini", 1},
      {"warning", "colour-without-texture", "setup.ini", 4},
      {"warning", "file-unused", "maps\\body.tga", 0},
      {"warning", "file-unused", "maps\\inner\\wheel.tga", 0}}},
    {"unknown sound",
     {{"sounds\\engine.wav", "RIFF"}},
     {},
     0,
     {{"warning", "sound-unknown", "sounds\\engine.wav", 0}}},
    {"vehicles.bin the game cannot load",
     {{"tables\\vehicles.bin", "table"}},
     {},
     1,
     {{"error", "vehicles-invalid", "tables\\vehicles.bin", 0}}},
    {"a sound name longer than the game's 15 characters",
     {{"tables\\vehicles.bin", TableWithSound("roadster_engine_on.wav")}},
     {},
     0,
     {{"warning", "vehicles-sound-name", "tables\\vehicles.bin", 0}}},
    {"ignored variants",
     {{"color\\old\\red.tga", "old"}, {"cars\\.draft.4ds", "draft"}},
     {"cars\\.draft.4ds"},
     0,
     {{"warning", "variant-ignored", "color\\old", 0},
      {"warning", "variant-ignored", "cars\\.draft.4ds", 0}}},
    {"variants by names Windows takes for devices",
     {},
     {},
     0,
     {{"warning", "variant-ignored", "color\\aux.tga", 0},
#ifndef _WIN32  // Wine shows such a name by a short name of its own
      {"warning", "variant-ignored", "cars\\a:b.4ds", 0},
#endif
      {"warning", "variant-ignored", "cars\\com1.4ds", 0}},
     {{Odd::File, "color\\aux.tga"},
      {Odd::File, "cars\\com1.4ds"},
#ifndef _WIN32
      {Odd::File, "cars\\a:b.4ds"}
#endif
     }},
    {"colours the wizard never offers",
     {{"setup.ini", "Roadster, Maker, maker@example.com\r\nroadster.4ds\r\nroadster_crash.4ds\r\n"},
      {"color\\red.tga", std::nullopt},
      {"color\\Thumbs.db", "thumbs"}},
     {},
     0,
     {{"warning", "junk-file", "color\\Thumbs.db", 0},
      {"warning", "variant-ignored", "color\\aux.tga", 0},
      {"warning", "file-unused", "maps\\body.tga", 0},
      {"warning", "file-unused", "maps\\inner\\wheel.tga", 0}},
     {{Odd::File, "color\\aux.tga"}}},
    {"letter case",
     {{"setup.ini", "Roadster, Maker, m@x\r\nRoadster.4DS\r\n\r\nbody.tga\r\ninner\\wheel.tga\r\n"},
      {"sounds\\horn.wav", std::nullopt},
      {"sounds\\Horn.WAV", "RIFF"}},
     {},
     0,
     {{"warning", "name-case", "setup.ini", 2, "models\\Roadster.4DS"},
      {"warning", "name-case", "sounds\\horn.wav", 0}}},
    {"junk files",
     {{"color\\Thumbs.db", "thumbs"},
      {"cars\\desktop.ini", "[.ShellClassInfo]"},
      {".DS_Store", "mac"},
      {"maps\\._body.tga", "mac"},
      {"__MACOSX\\._setup.ini", "mac"}},
     {},
     0,
     {{"warning", "junk-file", ".DS_Store", 0},
      {"warning", "junk-file", "__MACOSX\\", 0},
      {"warning", "junk-file", "cars\\desktop.ini", 0},
      {"warning", "junk-file", "color\\Thumbs.db", 0},
      {"warning", "junk-file", "maps\\._body.tga", 0}}},
    {"links out of the package",
     {},
     {},
     1,
     {{"error", "outside-package", "color\\", 0}, {"error", "outside-package", "setup.ini", 0}},
     {{Odd::FolderLinkOutside, "color"}, {Odd::LinkOutside, "setup.ini"}}},
    {"link inside the package", {}, {}, 0, {}, {{Odd::LinkInside, "cars\\sport.4ds"}}},
    {"fifo",
     {},
     {},
     1,
     {{"error", "not-a-file", "readme.txt", 0}, {"error", "not-a-file", "sounds\\on.wav", 0}},
     {{Odd::Fifo, "readme.txt"}, {Odd::Fifo, "sounds\\on.wav"}}},
    // maps\ reaches what the survey fenced off in stuff\: reported there
    // once, never opened nor read through maps\.
    {"folder link to fenced entries",
     {{"maps\\body.tga", std::nullopt},
      {"maps\\inner\\wheel.tga", std::nullopt},
      {"stuff\\body.tga", "texture"},
      {"stuff\\inner\\wheel.tga", "texture"}},
     {},
     1,
     {{"error", "not-a-file", "stuff\\body.tga", 0},
      {"error", "outside-package", "stuff\\inner\\wheel.tga", 0}},
     {{Odd::LinkInside, "maps", "stuff"},
      {Odd::Fifo, "stuff\\body.tga"},
      {Odd::LinkOutside, "stuff\\inner\\wheel.tga", "empty.tga"}}},
    {"FIFO and link deeper than the survey",
     {{"setup.ini", kDeepSetup}, {kDeepFifo, "texture"}, {kDeepLink + "red.tga", "texture"}},
     {},
     1,
     {{"error", "not-a-file", kDeepFifo.c_str(), 0},
      {"error", "outside-package", kDeepLink.c_str(), 0}},
     {{Odd::Fifo, kDeepFifo}, {Odd::FolderLinkOutside, kDeepLink.substr(0, kDeepLink.size() - 1)}}},
    {"FIFO and link past the survey's entry count",
     {},
     {},
     1,
     {{"error", "not-a-file", "maps\\body.tga", 0}, {"error", "outside-package", "readme.txt", 0}},
     {{Odd::Fifo, "maps\\body.tga"}, {Odd::LinkOutside, "readme.txt"}},
     {},
     20000},
    {"broken UTF-8",
     {{"setup.ini",
       "Roadster\xFC, M\xC3\xA1ker, maker@example.com\r\nroadster.4ds\r\n\r\nbody.tga\r\n"
       "inner\\wheel.tga\r\n"},
      {"readme.txt",
       std::string(kReadme) + "[extra]\r\n1=Gr\xC3\xBC\xC3\x9F\x65\r\n2=caf\xE9\r\n"}},
     {},
     0,
     {{"warning", "text-encoding", "setup.ini", 1},
      {"warning", "text-encoding", "readme.txt", 11}}},
    {"UTF-16 without mark",
     {{"setup.ini", kBareUtf16Setup}},
     {},
     1,
     {{"error", "text-encoding", "setup.ini", 0}}},
    {"empty files",
     {{"models\\roadster_crash.4ds", ""}, {"color\\red.tga", ""}},
     {},
     1,
     {{"error", "file-empty", "setup.ini", 3, "models\\roadster_crash.4ds"},
      {"error", "file-empty", "color\\red.tga", 0}}},
    {"unused texture",
     {{"maps\\spare.tga", "spare"}},
     {},
     0,
     {{"warning", "file-unused", "maps\\spare.tga", 0}}},
    {"e-mail the link does not open",
     {{"setup.ini",
       "Roadster, Maker, maker at example.com\r\nroadster.4ds\r\nroadster_crash.4ds\r\n"
       "body.tga\r\ninner\\wheel.tga\r\n"}},
     {},
     0,
     {{"warning", "email-invalid", "setup.ini", 1}}},
    {"package one folder too deep",
     {},
     {},
     1,
     {{"error", "package-nested", "setup.ini", 0, "roadster\\setup.ini"}},
     {},
     "roadster"},
    {"package two folders down, zipped on a Mac with the archive beside",
     {},
     {},
     1,
     {{"warning", "junk-file", "__MACOSX\\", 0},
      {"error", "package-nested", "setup.ini", 0,
       "Lancia Astura by Tomas\\Lancia Astura 1936\\setup.ini",
       "not here but in Lancia Astura by Tomas\\Lancia Astura 1936\\: the package is 2 folders "
       "too deep"}},
     {},
     "Lancia Astura by Tomas\\Lancia Astura 1936",
     0,
     {{"__MACOSX\\Lancia Astura by Tomas\\._setup.ini", "mac"},
      {"Lancia Astura.zip", "PK"},
      {"quorrel.exe", "MZ"}}},
    {"two packages side by side",
     {},
     {},
     1,
     {{"error", "setup-missing", "setup.ini", 0}},
     {},
     "red",
     0,
     {{"blue\\setup.ini", "Roadster, Maker, maker@example.com\r\nroadster.4ds\r\n"}}},
    {"near misses of missing files",
     {{"setup.ini",
       "Roadster, Maker, maker@example.com\r\nroadster.4ds\r\nroadster_crash.4ds\r\n"
       "body.tga\r\ninner\\wheel.tga\r\nSKLO.TGA\r\nseat.tga\r\ngone.tga\r\n"},
      {"models\\roadster_crash.4ds", std::nullopt},
      {"models\\Roadster_Crash.4ds.4ds", "crash"},
      {"maps\\sklo.bmp", "glass"},
      {"maps\\inner\\seat.tga", "seat"}},
     {},
     1,
     {{"error", "file-missing", "setup.ini", 3, "models\\roadster_crash.4ds",
       "not in the package; did you mean \"models\\Roadster_Crash.4ds.4ds\" (the extension "
       "twice"},
      {"error", "file-missing", "setup.ini", 6, "maps\\SKLO.TGA",
       "did you mean \"maps\\sklo.bmp\" (the other texture extension)?"},
      {"error", "file-missing", "setup.ini", 7, "maps\\seat.tga",
       "did you mean \"maps\\inner\\seat.tga\" (in another folder)?"},
      {"error", "file-missing", "setup.ini", 8, "maps\\gone.tga"},
      {"warning", "file-unused", "maps\\inner\\seat.tga", 0},
      {"warning", "file-unused", "maps\\sklo.bmp", 0}}},
#ifndef _WIN32  // Windows programs can neither make nor open such a name
    {"near miss by a blank at the end of a name",
     {{"maps\\body.tga", std::nullopt}},
     {},
     1,
     {{"error", "file-missing", "setup.ini", 4, "maps\\body.tga",
       "did you mean \"maps\\body.tga \" (a blank or dot at the end of its name)?"}},
     {{Odd::File, "maps\\body.tga "}}},
#endif
    {"8-bit text",
     {{"setup.ini",
       "Roadster \x8Akoda, Maker, maker@example.com\r\nroadster.4ds\r\nroadster_crash.4ds\r\n"
       "body.tga\r\ninner\\wheel.tga\r\n"},
      {"readme.txt", std::string(kReadme) + "[extra]\r\n1=Spus\x9Dte hru\r\n"}},
     {},
     0,
     {{"warning", "text-encoding", "setup.ini", 1, nullptr,
       "letters beyond ASCII show as the player's Windows code page has them"},
      {"warning", "text-encoding", "readme.txt", 10, nullptr,
       "save it as UTF-8 with a byte-order mark"}}},
    {"stray files",
     {{"tables\\vehicles.bin", std::nullopt},
      {"vehicles.bin", "table"},
      {"backup.7z", "7z"},
      {"extras\\Roadster.RAR", "Rar!"},
      {"maps\\old.zip", "PK"},
      {"v2\\setup.ini", "Roadster, Maker, maker@example.com\r\nroadster.4ds\r\n"}},
     {},
     0,
     {{"warning", "file-unused", "maps\\old.zip", 0},
      {"warning", "file-misplaced", "backup.7z", 0, nullptr, "never unpacks"},
      {"warning", "file-misplaced", "extras\\Roadster.RAR", 0},
      {"warning", "file-misplaced", "maps\\old.zip", 0},
      {"warning", "file-misplaced", "v2\\setup.ini", 0, nullptr, "a second setup.ini"},
      {"warning", "file-misplaced", "vehicles.bin", 0, nullptr,
       "move it to tables\\vehicles.bin"}}},
    {"vehicles.bin beside the one the wizard takes",
     {{"sounds\\vehicles.bin", "table"}},
     {},
     0,
     {{"warning", "sound-unknown", "sounds\\vehicles.bin", 0},
      {"warning", "file-misplaced", "sounds\\vehicles.bin", 0, nullptr,
       "takes only tables\\vehicles.bin"}}},
    {"control characters",
     {{"setup.ini",
       "Car\x1B]0;owned\x07,Maker,maker@example.com\r\nroadster.4ds\r\nroadster_crash.4ds\r\n"
       "body.tga\r\ninner\\wheel.tga\r\n"}},
     {},
     0,
     {{"warning", "info-line", "setup.ini", 1}}},
};

// Test names show the case's name, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// root_ is made once for the whole suite; each case makes its own numbered folder inside it, and
// all of them stay until the suite ends.
class CheckerRun : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { root_ = TempRoot(); }
  // On Windows, a Linux rm removes the device-like names, waiting up to 60 seconds for root_ to be
  // gone. RemoveTree then takes whatever is left, which on POSIX is everything.
  static void TearDownTestSuite() {
#ifdef _WIN32
    // Files named like devices are beyond Windows programs, removing too.
    RunUnix(L"/bin/rm -rf \"" + Wide(UnixPath(root_)) + L"\"", root_, true, 60);
#endif
    RemoveTree(root_);
  }
  static std::string root_;
};
// Definition of the suite's static member, empty until SetUpTestSuite runs.
std::string CheckerRun::root_;

// Formats a JSON finding the same way `want` is built in the test, with "null" for an absent file,
// line or path, so both lists compare as strings.
std::string Describe(const Json& f) {
  return f["severity"].text + " " + f["code"].text + " " +
         (f["file"].kind == Json::Null ? "null" : f["file"].text) + " " +
         (f["line"].kind == Json::Null ? "null" : std::to_string(f["line"].number)) + " " +
         (f["path"].kind == Json::Null ? "null" : f["path"].text);
}

TEST_P(CheckerRun, SameFindingsInTextAndJson) {
  const Case& c = GetParam();
  // A non-ASCII folder name: paths reach the program intact.
  static int run = 0;
  // Each case gets a fresh folder numbered by `run`, so no case sees files an earlier one left
  // behind.
  const std::string dir = root_ + kSep + "Paket \xC3\xA9 " + std::to_string(++run);
  MakeFolder(dir);
  std::string packageDir = dir;
  if (!c.under.empty()) {
    // Splits `under` at backslashes and makes each level in turn: "a\b" makes dir/a, then dir/a/b.
    // The loop stops once `find` returns npos.
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
      end = c.under.find('\\', start);
      packageDir += kSep + c.under.substr(start, end - start);
      MakeFolder(packageDir);
    }
  }
  // Files beside the package are written relative to `dir`, the folder given to the checker, not
  // to the package's own folder.
  for (const auto& [path, bytes] : c.around) PutFile(dir, path, bytes);
  std::map<std::string, std::string> files = CleanPackage();
  // An engaged optional replaces a file's bytes; nullopt removes the file from the package.
  for (const auto& [path, bytes] : c.changes) {
    if (bytes) {
      files[path] = *bytes;
    } else {
      files.erase(path);
    }
  }
  for (const auto& [path, bytes] : files) PutFile(packageDir, path, bytes);
  // Fillers come after the package's files; their folder aaa sorts ahead of them.
  if (c.fillers > 0) PutFillers(packageDir, c.fillers);
  // Hidden only after writing, since Hide sets an attribute on a file that must already exist.
  for (const std::string& path : c.hidden) Hide(packageDir, path);
  if (!c.odd.empty()) {
    // The outside folder is a sibling of `dir`, so a link to it leads out of what the checker was
    // given.
    const std::string outside = dir + "-outside";
    MakeFolder(outside);
    // kSecret, written here twice, must never appear in either output; the last checks of the test
    // look for it.
    PutFile(outside, "secret.ini", kSecret);
    PutFile(outside, "folder\\red.tga", kSecret);
    // Empty: the checker would call it so if it looked.
    PutFile(outside, "empty.tga", "");
    for (const OddEntry& odd : c.odd) {
      // The default inside target is the package's model, with backslashes turned into the
      // platform separator.
      std::string inside = odd.target.empty() ? "models\\roadster.4ds" : odd.target;
      for (char& ch : inside)
        if (ch == '\\') ch = kSep;
      // LinkOutside leads to secret.ini or the named file outside, FolderLinkOutside always to
      // outside\folder, and LinkInside to an absolute path in the package; FIFOs and files get no
      // target.
      const std::string target =
          odd.kind == Odd::LinkOutside
              ? outside + kSep + (odd.target.empty() ? "secret.ini" : odd.target)
          : odd.kind == Odd::FolderLinkOutside ? outside + kSep + "folder"
          : odd.kind == Odd::LinkInside        ? packageDir + kSep + inside
                                               : std::string();
      const std::string made = MakeOdd(packageDir, odd.rel, odd.kind, target);
      // GTEST_SKIP returns from the test body, so a platform that cannot make the entry skips the
      // case without running the checker.
      if (!made.empty()) GTEST_SKIP() << made;
    }
  }

  // Both runs get `dir`, not `packageDir`, so the nested-package cases see the package below the
  // checked folder.
  const Result json = RunChecker({"--json", dir}, root_);
  const Result text = RunChecker({dir}, root_);
  EXPECT_EQ(json.exitCode, c.exitCode) << json.out << json.err;
  EXPECT_EQ(text.exitCode, c.exitCode) << text.out << text.err;
  // A JSON run writes nothing to standard error, errors included.
  EXPECT_EQ(json.err, "");

  JsonReader reader(json.out);
  const Json doc = reader.Document();
  ASSERT_FALSE(reader.failed) << json.out;
  // "package" must echo the argument byte for byte, the non-ASCII folder name included.
  EXPECT_EQ(doc["version"].number, 2);
  EXPECT_EQ(doc["package"].text, dir);
  const std::vector<Json>& found = doc["findings"].items;
  std::vector<std::string> got, want;
  for (const Json& f : found) got.push_back(Describe(f));
  int errors = 0;
  for (const Expected& e : c.findings) {
    // An absent file or path and a line of 0 become "null", matching Describe.
    want.push_back(std::string(e.severity) + " " + e.code + " " + (e.file ? e.file : "null") + " " +
                   (e.line ? std::to_string(e.line) : "null") + " " + (e.path ? e.path : "null"));
    // Errors are counted from the expected severities; every other expected finding is a warning.
    errors += std::string(e.severity) == "error";
  }
  EXPECT_EQ(got, want) << json.out;
  // Checks messages by position only up to the shorter list; if the lengths differ, the comparison
  // above has already failed.
  for (std::size_t i = 0; i < found.size() && i < c.findings.size(); ++i) {
    if (c.findings[i].says == nullptr) continue;
    EXPECT_NE(found[i]["message"].text.find(c.findings[i].says), std::string::npos)
        << found[i]["message"].text;
  }
  EXPECT_EQ(doc["errors"].number, errors);
  EXPECT_EQ(doc["warnings"].number, static_cast<long>(c.findings.size()) - errors);

  // The text lists the same findings, one a line as compilers write them,
  // and a summary; nothing in it reaches the terminal as a control.
  std::string expectedText;
  // Expected text is "file:line: severity: message [code]", without the line when it is null and
  // without the file part when the file is null; the message goes through check::Printable as the
  // text output escapes it.
  for (const Json& f : found) {
    if (f["file"].kind != Json::Null) {
      expectedText += f["file"].text;
      if (f["line"].kind != Json::Null) expectedText += ":" + std::to_string(f["line"].number);
      expectedText += ": ";
    }
    expectedText += f["severity"].text + ": " + check::Printable(f["message"].text) + " [" +
                    f["code"].text + "]\n";
  }
  // Searching from size() - 2 skips the final newline: for "a\nb\n" the search finds index 1 and
  // the summary starts at 2. Output of one line, or none, finds nothing, so all of it is taken as
  // the summary.
  const std::size_t summary = text.out.rfind('\n', text.out.size() - 2);
  EXPECT_EQ(text.out.substr(0, summary == std::string::npos ? 0 : summary + 1), expectedText);
  // Singular or plural per count: 1 error and 2 warnings gives "dir: 1 error, 2 warnings" and a
  // newline.
  EXPECT_EQ(text.out.substr(summary == std::string::npos ? 0 : summary + 1),
            dir + ": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                std::to_string(c.findings.size() - errors) +
                (c.findings.size() - errors == 1 ? " warning\n" : " warnings\n"));
  // Only bytes below 0x20 other than the newline are refused here, so CR and escape sequences
  // would fail the case.
  for (const char ch : text.out)
    EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << text.out;
  // What a link leads to outside the package is never read.
  EXPECT_EQ(text.out.find("TOP SECRET"), std::string::npos) << text.out;
  // Both outputs are searched, because a read link target could surface in a message of either.
  EXPECT_EQ(json.out.find("TOP SECRET"), std::string::npos) << json.out;
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "no setup.ini" becomes "no_setup_ini".
INSTANTIATE_TEST_SUITE_P(Packages, CheckerRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Without a usable folder the program cannot check anything: exit code 2,
// a message on standard error and nothing on standard output.
TEST(CheckerArguments, CannotRun) {
  // The scratch files go into the same root that some cases pass as the folder to check.
  const std::string root = TempRoot();
  PutFile(root, "plain.txt", "not a folder");
  // Among the cases are a folder followed by a missing one, where one bad folder stops the whole
  // run, and a --max-warnings that takes the folder, a fraction, -2 or an oversized number as its
  // value or is given no value.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--json"},
      {root + kSep + "missing"},
      {root + kSep + "plain.txt"},
      {"--verbose", root},
      {root, root + kSep + "missing"},
      {"--max-warnings", root},
      {"--max-warnings=-2", root},
      {"--max-warnings", "1.5", root},
      {"--max-warnings", "9999999999", root},
      {root, "--max-warnings"},
  };
  for (const std::vector<std::string>& args : cases) {
    // Each case must fail before any checking: exit code 2, something on standard error and
    // nothing on standard output.
    const Result r = RunChecker(args, root);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err, "") << testing::PrintToString(args);
    EXPECT_EQ(r.out, "") << testing::PrintToString(args);
  }
  RemoveTree(root);
}

// A value out of range is told the range, not that it is no whole number.
TEST(CheckerArguments, MaxWarningsOutOfRange) {
  const std::string root = TempRoot();
  // 9999999999 is written with digits only, so it is refused for its range and not as a malformed
  // number.
  const Result r = RunChecker({"--max-warnings", "9999999999", root}, root);
  EXPECT_EQ(r.exitCode, 2);
  // Only the first line of standard error is compared; any further lines may say anything.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "quorrel-check: --max-warnings needs a whole number from -1 (no limit) up to "
            "999999999, not \"9999999999\"");
  RemoveTree(root);
}

TEST(CheckerArguments, Version) {
  const std::string root = TempRoot();
  // --version takes no folder and prints to standard output only.
  const Result r = RunChecker({"--version"}, root);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "quorrel-check 1.11\n");
  RemoveTree(root);
}

// Warnings alone pass unless there are more than --max-warnings allows, as
// linters count them: over all folders of the run.
TEST(CheckerArguments, MaxWarnings) {
  // Each folder is the clean package plus engine.wav, one sound-unknown warning each, two over
  // both folders.
  const std::string root = TempRoot();
  const std::string one = root + kSep + "one";
  const std::string two = root + kSep + "two";
  for (const std::string& dir : {one, two}) {
    MakeFolder(dir);
    for (const auto& [path, bytes] : CleanPackage()) PutFile(dir, path, bytes);
    PutFile(dir, "sounds\\engine.wav", "RIFF");  // one warning each
  }
  // Limit 1 passes one folder but fails both, whose two warnings exceed it; -1 means no limit, and
  // leading zeros still read as 1.
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{one}, 0},
      {{"--max-warnings", "1", one}, 0},
      {{"--max-warnings", "0", one}, 1},
      {{"--max-warnings=0", "--json", one}, 1},
      {{"--max-warnings", "2", one, two}, 0},
      {{"--max-warnings", "1", one, two}, 1},
      {{"--max-warnings", "-1", one, two}, 0},
      {{"--max-warnings=999999999", one}, 0},
      {{"--max-warnings", "0000000000001", one}, 0},
  };
  for (const auto& c : cases) {
    const Result r = RunChecker(c.args, root);
    EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args) << r.out;
    // Standard error is empty exactly when the run passes; a run over the limit says so there.
    EXPECT_EQ(r.err.empty(), c.exitCode == 0) << testing::PrintToString(c.args) << r.err;
    // Standard output always carries the findings and summaries, even in a run the limit fails.
    EXPECT_NE(r.out, "") << testing::PrintToString(c.args);
  }
  RemoveTree(root);
}

// Several folders in one run: a summary each, exit code 1 when any of them
// has an error; as JSON, an array of the objects one folder gives.
TEST(CheckerArguments, SeveralFolders) {
  const std::string root = TempRoot();
  const std::string good = root + kSep + "good";
  const std::string bad = root + kSep + "bad";
  for (const std::string& dir : {good, bad}) {
    MakeFolder(dir);
    for (const auto& [path, bytes] : CleanPackage()) PutFile(dir, path, bytes);
  }
  // The two folders differ only in a broken picture, so bad has exactly one error and good none.
  PutFile(bad, "setup.bmp", "BM broken");

  const Result text = RunChecker({good, bad}, root);
  EXPECT_EQ(text.exitCode, 1);
  // Each folder's findings come before its own summary, and a finding's file is named relative to
  // its package, with no folder.
  EXPECT_EQ(text.out, good + ": 0 errors, 0 warnings\n" + "setup.bmp: error: " +
                          "not a Windows bitmap the wizard can show: players see \"Bitmap ist "
                          "ung\xC3\xBCltig\" and no picture; the model variants still work "
                          "[bitmap-invalid]\n" +
                          bad + ": 1 error, 0 warnings\n");
  // Naming the same clean folder twice still passes.
  EXPECT_EQ(RunChecker({good, good}, root).exitCode, 0);

  const Result json = RunChecker({"--json", good, bad}, root);
  EXPECT_EQ(json.exitCode, 1);
  JsonReader reader(json.out);
  const Json doc = reader.Document();
  ASSERT_FALSE(reader.failed) << json.out;
  // More than one folder gives a JSON array whose objects keep the order of the arguments.
  ASSERT_EQ(doc.kind, Json::Array);
  ASSERT_EQ(doc.items.size(), 2u);
  EXPECT_EQ(doc.items[0]["package"].text, good);
  EXPECT_EQ(doc.items[0]["errors"].number, 0);
  EXPECT_EQ(doc.items[1]["package"].text, bad);
  EXPECT_EQ(doc.items[1]["version"].number, 2);
  EXPECT_EQ(doc.items[1]["errors"].number, 1);
  RemoveTree(root);
}

// A message about a limit gives the limit that was applied and, for a
// picture, the size it claims.
TEST(CheckerMessages, GiveTheLimitApplied) {
  const std::string root = TempRoot();
  const std::string bitmapSeen =
      ": players see \"Bitmap ist ung\xC3\xBCltig\" and no picture; the model variants still work";
  const struct {
    const char* file;
    std::string bytes;
    // Zero uses `bytes`; otherwise PutHuge makes a sparse file of this size.
    std::uint64_t hugeSize;  // instead of the bytes, a file of this size
    const char* code;
    std::string message;
  } cases[] = {
      {"setup.ini", std::string((4 << 20) + 1, 'x'), 0, "setup-missing",
       "cannot be read (larger than 4 MiB): players see \"Datei ... kann nicht ge\xC3\xB6"
       "ffnet werden\" when the wizard starts"},
      {"readme.txt", std::string((4 << 20) + 1, 'x'), 0, "readme-unreadable",
       "cannot be read (larger than 4 MiB): players see an empty read-me and an error message"},
      {"setup.bmp", "", (64 << 20) + 1, "bitmap-invalid",
       "cannot be read (larger than 64 MiB): players see an error message; the model variants "
       "still work"},
      {"setup.bmp", Bitmap8(4100, 4100, false), 0, "bitmap-invalid",
       "4100 x 4100 pixels, more than the wizard shows (at most 32768 a side and 16777216 pixels "
       "in all)" +
           bitmapSeen},
      {"setup.bmp", Bitmap8(16000, 16000, true), 0, "bitmap-invalid",
       "16000 x 16000 pixels, more than the wizard shows (at most 32768 a side and 16777216 "
       "pixels in all)" +
           bitmapSeen},
      {"setup.bmp", Bitmap8(40000, 1, true), 0, "bitmap-invalid",
       "40000 x 1 pixels, more than the wizard shows (at most 32768 a side and 16777216 pixels in "
       "all)" +
           bitmapSeen},
      {"setup.bmp", "BM this is not a picture", 0, "bitmap-invalid",
       "not a Windows bitmap the wizard can show" + bitmapSeen},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own numbered folder holding a clean package with one file replaced.
    const std::string dir = root + kSep + std::to_string(++n);
    MakeFolder(dir);
    for (const auto& [path, bytes] : CleanPackage()) PutFile(dir, path, bytes);
    // (64 << 20) + 1 is 67108865, one byte over 64 MiB, too large to write out, so PutHuge makes
    // it; (4 << 20) + 1 strings are written as they are.
    if (c.hugeSize != 0) {
      PutHuge(dir, c.file, c.hugeSize);
    } else {
      PutFile(dir, c.file, c.bytes);
    }
    const Result r = RunChecker({"--json", dir}, root);
    JsonReader reader(r.out);
    const Json doc = reader.Document();
    ASSERT_FALSE(reader.failed) << r.out;
    std::vector<std::string> messages;
    // Only findings of the case's code are collected, and exactly one of them must carry the
    // expected message.
    for (const Json& f : doc["findings"].items)
      if (f["code"].text == c.code) messages.push_back(f["message"].text);
    // The 40000 x 1 case exceeds only the 32768 limit on a side, while 4100 x 4100 gives 16810000
    // pixels and so exceeds only the 16777216 total.
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.file << " " << n;
  }
  RemoveTree(root);
}

TEST(CheckerText, EscapesControlCharacters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"maps\\body.tga", "maps\\body.tga"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
      {"red\x1B[2J\x07.tga", "red\\x1B[2J\\x07.tga"},
      {std::string("a\0b\n\x7F", 5), "a\\x00b\\x0A\\x7F"},
      {"\xC2\x9B"
       "31m \xC2\xA0",
       "\\u009B31m \xC2\xA0"},  // C1 CSI; a no-break space stays
      {"bad \xFF byte", "bad \\xFF byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(check::Printable(c.in), c.out) << c.in;
}

TEST(CheckerJson, EscapesStrings) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"maps\\body.tga", "\"maps\\\\body.tga\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {std::string("a\x01\x1f\n\t\rb"), "\"a\\u0001\\u001f\\n\\t\\rb\""},
      {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
      {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
  };
  for (const auto& c : cases) EXPECT_EQ(check::JsonString(c.in), c.out) << c.in;
}

// Where the system cannot tell where the package really lies (Locate knows
// nothing), nothing is taken for a link out of it: the package is checked
// as it is.
TEST(CheckerPlaces, APackageOfUnknownPlaceIsCheckedAsItIs) {
  // An in-memory file system whose Locate returns an empty Location; CheckPackage is called
  // directly on "C:\pkg\" with no process started.
  struct Unplaced : test_support::FakeFileSystem {
    Location Locate(const std::string&) const override { return {}; }
  } fs;
  // setup.ini leaves its crash model line empty and names one texture, so the unnamed spare.tga is
  // the only thing to report.
  fs.AddFile("C:\\pkg\\setup.ini",
             "Roadster, Maker, maker@example.com\r\nroad.4ds\r\n\r\nbody.tga\r\n");
  fs.AddFile("C:\\pkg\\models\\road.4ds", "model");
  fs.AddFile("C:\\pkg\\maps\\body.tga", "texture");
  fs.AddFile("C:\\pkg\\maps\\spare.tga", "texture");
  std::vector<std::string> codes;
  for (const check::Finding& finding : check::CheckPackage(fs, "C:\\pkg\\"))
    codes.push_back(finding.code);
  // The one thing to say: a texture that no line names.
  EXPECT_EQ(codes, std::vector<std::string>{"file-unused"});
}

// CheckVehiclesTable is called directly on the in-memory table, and each table must yield exactly
// one finding with this exact message.
TEST(CheckerVehicles, NamesTheBrokenFieldAndTheLongSound) {
  const struct {
    std::string table;
    const char* message;
  } cases[] = {
      {"table", "not a table the game can load (version is wrong): the wizard does not install it"},
      {test_support::VehicleTable({}) + "x",
       "not a table the game can load (count is wrong): the wizard does not install it"},
      {TableWithSound("roadster_engine_on.wav"),
       "car ROADSTER: the sound \"roadster_engine_on.wav\" is longer than the game's 15 "
       "characters: the game does not find it"},
  };
  for (const auto& c : cases) {
    test_support::FakeFileSystem fs;
    // "table" is five bytes, and VehicleTable({}) + "x" is a table of no cars with one extra byte;
    // both are refused before any car is read.
    fs.AddFile("C:\\pkg\\tables\\vehicles.bin", c.table);
    std::vector<check::Finding> findings;
    check::CheckVehiclesTable(fs, "C:\\pkg\\", findings);
    ASSERT_EQ(findings.size(), 1u) << c.message;
    EXPECT_EQ(findings[0].message, c.message);
  }
}

}  // namespace
