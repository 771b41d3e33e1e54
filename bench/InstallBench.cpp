// Times a full installation of a large package against `cp` of the same
// files, and shows the installation's peak memory for two file sizes.
//
//   bench_install [--dir FOLDER] [--repeats N] [--sizes MB,MB]
//
// Each measurement runs in a child process: the installation as this program
// started again with --child-install, the copy as one `sh -c` of mkdir and
// cp. All are timed from start to exit, taking turns at going first, and
// the medians are compared. The installation's peak memory is the child's
// ru_maxrss; an idle child (--child-idle) gives the program's own baseline.
//
// The installation puts each file on the disk before it replaces the old one
// (so that a power cut never leaves a renamed but empty game file); a bare
// cp leaves its data in the page cache and so does less work. The fair
// baseline is therefore cp followed by `sync -d` of the copied files, which
// flushes the same files' data the same way (fdatasync each); the bare cp
// stays in the table for comparison.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "InstallRequests.h"
#include "install/Install.h"
#include "sys/FileSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTextures = 100;
constexpr std::size_t kMiB = 1024 * 1024;
const char* const kSounds[5] = {"on.wav", "off.wav", "0.wav", "1.wav", "horn.wav"};

std::string TextureName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "tex%03d.bmp", i);
  return name;
}

// A POSIX folder as the wizard's file system sees it: drive C is "/".
std::string WinPath(const fs::path& folder) {
  std::string path = "C:" + folder.string() + "/";
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void WriteRandom(const fs::path& file, std::size_t bytes, std::uint64_t& state) {
  std::vector<std::uint64_t> block(kMiB / sizeof(std::uint64_t));
  std::ofstream out(file, std::ios::binary);
  for (std::size_t done = 0; done < bytes; done += kMiB) {
    for (std::uint64_t& word : block) {  // splitmix64
      std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
    const std::size_t n = std::min(kMiB, bytes - done);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// 100 textures of `textureBytes`, two models and a colour of the same size,
// five 1 MiB sounds and a 1 MiB vehicles.bin.
std::uint64_t BuildPackage(const fs::path& package, std::size_t textureBytes) {
  std::uint64_t state = textureBytes;
  for (const char* dir : {"models", "maps", "color", "sounds", "tables"}) {
    fs::create_directories(package / dir);
  }
  std::uint64_t total = 0;
  const auto add = [&](const fs::path& file, std::size_t bytes) {
    WriteRandom(file, bytes, state);
    total += bytes;
  };
  add(package / "models" / "car.4ds", textureBytes);
  add(package / "models" / "car_extra.4ds", textureBytes);
  for (int i = 0; i < kTextures; ++i) add(package / "maps" / TextureName(i), textureBytes);
  add(package / "color" / "red.bmp", textureBytes);
  for (const char* sound : kSounds) add(package / "sounds" / sound, kMiB);
  add(package / "tables" / "vehicles.bin", kMiB);
  return total;
}

// The tests' full request, with the benchmark's hundred textures and the
// first colour over the first of them.
install::InstallRequest Request(const fs::path& game, const fs::path& package) {
  install::InstallRequest r = test_support::FullRequest(WinPath(game), WinPath(package));
  r.textureNames.clear();
  for (int i = 0; i < kTextures; ++i) r.textureNames.push_back(TextureName(i));
  r.colourIndex = 1;
  return r;
}

// The same files copied by cp into `game`, one cp per file group; with
// `flush`, their data is then put on the disk as the installation does.
std::string CopyCommand(const fs::path& game, const fs::path& package, bool flush) {
  const std::string g = game.string(), p = package.string();
  std::ostringstream s;
  s << "mkdir '" << g << "' '" << g << "/models' '" << g << "/maps' '" << g << "/sounds' '" << g
    << "/tables' && cp '" << p << "/models/car.4ds' '" << g << "/models/car1.4ds' && cp '" << p
    << "/models/car.4ds' '" << g << "/models/car1_lod.4ds' && cp '" << p
    << "/models/car_extra.4ds' '" << g << "/models/car1_wreck.4ds' && cp '" << p << "/maps/'*.bmp '"
    << g << "/maps/' && cp '" << p << "/color/red.bmp' '" << g << "/maps/tex000.bmp' && cp '" << p
    << "/sounds/'*.wav '" << g << "/sounds/' && cp '" << p << "/tables/vehicles.bin' '" << g
    << "/tables/'";
  if (flush) {
    s << " && sync -d '" << g << "/models/'* '" << g << "/maps/'* '" << g << "/sounds/'* '" << g
      << "/tables/'*";
  }
  return s.str();
}

struct ChildResult {
  double seconds = 0;
  long maxRssKiB = 0;
};

// Runs argv to its end; the wall time and the child's peak resident size.
ChildResult RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  ChildResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.maxRssKiB = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("child failed: " + args[0] + " " + (args.size() > 1 ? args[1] : ""));
  }
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::uint64_t FolderBytes(const fs::path& folder) {
  std::uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

int ChildInstall(const fs::path& game, const fs::path& package) {
  fs::create_directory(game);
  const install::Outcome outcome =
      install::InstallFiles(Request(game, package), sys::SystemFileSystem());
  for (const install::Failure& f : outcome.failures) {
    std::cerr << "failed: " << f.path << " (" << f.code << ")\n";
  }
  return outcome.kind == install::Outcome::kInstalled ? 0 : 1;
}

int Bench(const fs::path& base, int repeats, const std::vector<std::size_t>& sizesMiB) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string templ = (base / "quorrel-bench-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot create " + templ);
  const fs::path root = templ;
  const long idleKiB = RunChild({self, "--child-idle"}).maxRssKiB;

  // ratio: of the medians; paired: median of each run's install/baseline.
  std::printf("%-8s %-10s %11s %9s %6s %6s %12s %6s %6s %12s %9s\n", "texture", "package",
              "install ms", "cp ms", "ratio", "paired", "cp+sync ms", "ratio", "paired",
              "install KiB", "idle KiB");
  int status = 0;
  for (const std::size_t mib : sizesMiB) {
    const fs::path package = root / ("package-" + std::to_string(mib));
    const std::uint64_t bytes = BuildPackage(package, mib * kMiB);
    ::sync();  // keep the package's write-back out of the timings

    std::vector<double> installTimes, copyTimes, syncedTimes;
    long peakKiB = 0;
    std::vector<double> pairRatios, syncedRatios;
    for (int i = 0; i < repeats; ++i) {
      // Each run starts from the same state: only the package in the cache,
      // nothing waiting to be written, no earlier copy on the disk.
      const fs::path game = root / "game";
      const fs::path copy = root / "cp";
      std::uint64_t installed = 0, copied = 0, synced = 0;
      const auto install = [&] {
        ::sync();
        const ChildResult r = RunChild({self, "--child-install", game.string(), package.string()});
        installTimes.push_back(r.seconds);
        peakKiB = std::max(peakKiB, r.maxRssKiB);
        installed = FolderBytes(game);
        fs::remove_all(game);
      };
      const auto cp = [&](bool flush, std::vector<double>& times, std::uint64_t& total) {
        ::sync();
        times.push_back(RunChild({"/bin/sh", "-c", CopyCommand(copy, package, flush)}).seconds);
        total = FolderBytes(copy);
        fs::remove_all(copy);
      };
      const std::function<void()> steps[3] = {install, [&] { cp(false, copyTimes, copied); },
                                              [&] { cp(true, syncedTimes, synced); }};
      for (int k = 0; k < 3; ++k) steps[(i + k) % 3]();
      if (installed != copied || installed != synced) {
        std::fprintf(stderr, "installed %llu bytes, copied %llu and %llu\n",
                     static_cast<unsigned long long>(installed),
                     static_cast<unsigned long long>(copied),
                     static_cast<unsigned long long>(synced));
        status = 1;
      }
      pairRatios.push_back(installTimes.back() / copyTimes.back());
      syncedRatios.push_back(installTimes.back() / syncedTimes.back());
      if (std::getenv("BENCH_VERBOSE") != nullptr) {
        std::fprintf(stderr, "  %zu MiB run %d: install %.1f ms, cp %.1f ms, cp+sync %.1f ms\n",
                     mib, i, installTimes.back() * 1000, copyTimes.back() * 1000,
                     syncedTimes.back() * 1000);
      }
    }
    const double installMs = Median(installTimes) * 1000, copyMs = Median(copyTimes) * 1000,
                 syncedMs = Median(syncedTimes) * 1000;
    std::printf("%-8s %-10s %11.1f %9.1f %6.3f %6.3f %12.1f %6.3f %6.3f %12ld %9ld\n",
                (std::to_string(mib) + " MiB").c_str(),
                (std::to_string(bytes / kMiB) + " MiB").c_str(), installMs, copyMs,
                installMs / copyMs, Median(pairRatios), syncedMs, installMs / syncedMs,
                Median(syncedRatios), peakKiB, idleKiB);
    std::fflush(stdout);
    fs::remove_all(package);
  }
  fs::remove_all(root);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--child-idle") return 0;
    if (args.size() == 3 && args[0] == "--child-install") return ChildInstall(args[1], args[2]);

    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    int repeats = 7;
    std::vector<std::size_t> sizes = {2, 8};
    if (args.size() % 2 != 0) {
      std::cerr << "usage: bench_install [--dir FOLDER] [--repeats N] [--sizes MB,MB]\n";
      return 2;
    }
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
      if (args[i] == "--dir") {
        base = args[i + 1];
      } else if (args[i] == "--repeats") {
        repeats = std::max(1, std::atoi(args[i + 1].c_str()));
      } else if (args[i] == "--sizes") {
        sizes.clear();
        std::istringstream list(args[i + 1]);
        for (std::string item; std::getline(list, item, ',');) {
          sizes.push_back(static_cast<std::size_t>(std::stoul(item)));
        }
      } else {
        std::cerr << "usage: bench_install [--dir FOLDER] [--repeats N] [--sizes MB,MB]\n";
        return 2;
      }
    }
    return Bench(base, repeats, sizes);
  } catch (const std::exception& e) {
    std::cerr << "bench_install: " << e.what() << "\n";
    return 1;
  }
}
