// The package's tables\vehicles.bin, checked as the wizard reads it.
#pragma once

#include <string>
#include <vector>

#include "check/Checker.h"

namespace check {

// vehicles-invalid (error): a table the game would not load, naming the
// field; the wizard does not install it. vehicles-sound-name (warning): a
// sound file name in a car's record longer than the game's 15 characters.
void CheckVehiclesTable(const sys::FileSystem& fs, const std::string& packageDir,
                        std::vector<Finding>& findings);

}  // namespace check
