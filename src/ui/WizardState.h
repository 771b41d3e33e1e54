// What the wizard has learned during one run; shared by all three windows.
#pragma once

#include <array>
#include <string>

#include "catalogue/Catalogue.h"
#include "i18n/Texts.h"

struct WizardState {
  std::string PackageDir;  // with its closing backslash
  std::string ModelSource;
  std::string ExtraModelSource;
  catalogue::Targets Car;  // the chosen car's game files, all set together
  std::string InfoLine;
  std::string LanguageName;
  int SetupLineCount = 0;
  int ColourCount = 0;
  int AdvancedOffered = 0;
  int VehiclesOffered = 0;
  std::array<std::string, 100> TextureNames;
  i18n::Texts Text;  // the current language's texts, indexed by i18n::Slot
};
