// How the program writes, compares, shows and records Windows paths: every
// such rule in one place, the same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace sys::winpath {

bool IsSeparator(char c);

// `path` with a closing separator ("\" unless it already ends with "\" or
// "/"); empty stays empty.
std::string WithClosingSeparator(std::string_view path);

// The game folder as the program writes it: the typed text without blanks
// around it, with its closing separator, so that "C:\Games\Mafia" means that
// folder and not "C:\Games\Mafiamodels" beside it ("D:" becomes the drive's
// root).
std::string GameFolder(std::string_view typed);

// A folder as shown and passed on: "/" as "\", doubled separators as one
// (a network path keeps its two leading ones), no closing separator except
// for a drive's root ("C:\").
std::string ShownFolder(std::string_view folder);

// `path` as compared: ShownFolder's form with letter case folded, so that
// C:\Games\Mafia\ and c:/games//MAFIA give the same text.
std::string ComparedPath(std::string_view path);
bool SamePath(std::string_view a, std::string_view b);

// What of `path` lies below `folder`, as spelt in `path` ("models\car1.4ds"
// of "c:/games/mafia/models\car1.4ds" below "C:\Games\Mafia\"); empty when
// `path` is not below it.
std::string PathBelow(std::string_view folder, std::string_view path);
// `path` as the player is shown it: below `folder` its inner path says
// enough; elsewhere it is shown whole.
std::string ShownBelow(std::string_view folder, std::string_view path);
// Whether `path` lies in `folder` or a folder below it (not `folder` itself).
bool IsInside(std::string_view folder, std::string_view path);

// The folder `path` lies in, as spelt, without its closing separator
// ("C:\Mafia\maps" of "C:\Mafia\maps\body.bmp"); empty for a bare name.
std::string ParentFolder(std::string_view path);

// A relative path inside a folder as Windows finds it: "/" as "\", no empty
// parts, no dots or blanks at the end of a part (Windows drops them). "."
// and ".." stay for the caller to refuse.
std::string InnerPath(std::string_view path);

// "C:\..." or "C:/...": absolute on a drive.
bool IsDrivePath(std::string_view path);

// A path that names the same folder from wherever the program runs: absolute
// on a drive, or a share ("\\server\share\...", also "\\?\C:\..."). Relative
// ones ("game", "..\game"), a drive's current folder ("C:game") and rooted
// ones without a drive ("\game") are not.
bool IsFullPath(std::string_view path);

}  // namespace sys::winpath
