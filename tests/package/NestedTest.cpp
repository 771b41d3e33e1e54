/*
 * Checks FindNestedPackage, which is given the folder an archive unpacked into and returns the
 * path, relative to it, of the folder holding setup.ini, or "" when there is none or more than
 * one. It also checks IsArchiveName.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "package/Package.h"

namespace {

// Archives as they unpack: the files below C:\Download\, and the folder
// where the package is found.
TEST(FindNestedPackage, DownAChainOfSingleFolders) {
  // The rows show the search going down as long as a single folder leads to a setup.ini. __MACOSX,
  // loose files, archives and a folder of pictures beside that folder do not stop it. Two folders
  // leading to packages give "". Four levels down is found, five is not, and a folder named con is
  // skipped.
  const struct {
    const char* name;
    std::vector<std::string> files;
    const char* found;
  } cases[] = {
      {"zipped on a Mac",
       {"__MACOSX\\Lancia Astura by Tomas\\._setup.ini",
        "Lancia Astura by Tomas\\Lancia Astura 1936\\setup.ini",
        "Lancia Astura by Tomas\\Lancia Astura 1936\\models\\astura.4ds"},
       "Lancia Astura by Tomas\\Lancia Astura 1936\\"},
      {"the program and a stray archive beside the folder",
       {"quorrel.exe", "roadster.zip", "roadster\\setup.ini", "roadster\\maps\\body.tga"},
       "roadster\\"},
      {"a stray archive a level down",
       {"a\\old.rar", "a\\b\\new.7z", "a\\b\\pkg\\setup.ini"},
       "a\\b\\pkg\\"},
      {"one package folder beside a folder of pictures",
       {"shots\\1.png", "pkg\\setup.ini"},
       "pkg\\"},
      {"four levels down", {"1\\2\\3\\4\\setup.ini"}, "1\\2\\3\\4\\"},
      {"five levels down: too deep", {"1\\2\\3\\4\\5\\setup.ini"}, ""},
      {"two packages side by side", {"red\\setup.ini", "blue\\setup.ini"}, ""},
      {"a fork before the package", {"a\\x\\setup.ini", "b\\y\\setup.ini"}, ""},
      {"only in the junk folder", {"__MACOSX\\setup.ini"}, ""},
      {"a folder named like a device is never looked into", {"con\\setup.ini"}, ""},
      {"nothing at all", {"readme.txt"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::FakeFileSystem fs;
    fs.AddFolder("C:\\Download");
    // AddFile adds the parent folders, so the rows list only files.
    for (const std::string& file : c.files) fs.AddFile("C:\\Download\\" + file, "x");
    EXPECT_EQ(package::FindNestedPackage(fs, "C:\\Download\\"), c.found);
  }
}

// Only the last extension counts, in any letter case, so "car.tga.rar" is an archive and
// "car.zipx" is not.
TEST(IsArchiveName, ByExtensionInAnyCase) {
  for (const char* name : {"car.zip", "CAR.ZIP", "car.tga.rar", "x.7z"})
    EXPECT_TRUE(package::IsArchiveName(name)) << name;
  for (const char* name : {"zip", "car.zipx", "car.tga", "7z.tga", ""})
    EXPECT_FALSE(package::IsArchiveName(name)) << name;
}

}  // namespace
