// The installation request the install tests, the on-disk tests and the
// benchmark start from: everything asked for.
#pragma once

#include <string>

#include "install/Install.h"

namespace test_support {

// Two models, the textures body.bmp and glass.bmp, the backup answer yes,
// colour entry 2 (red.bmp), sounds and vehicles.bin installed and saved, for
// the car whose files are car1.4ds, car1_lod.4ds, car1_wreck.4ds and
// car_on.wav ... horn_x.wav. Both folders end with their separator.
inline install::InstallRequest FullRequest(const std::string& game, const std::string& package) {
  install::InstallRequest r;
  r.gamePath = game;
  r.packageDir = package;
  r.modelSource = package + "models\\car.4ds";
  r.extraModelSource = package + "models\\car_extra.4ds";
  r.car.TargetModel1 = "car1.4ds";
  r.car.TargetModel2 = "car1_lod.4ds";
  r.car.TargetModel3 = "car1_wreck.4ds";
  r.car.TargetSoundOn = "car_on.wav";
  r.car.TargetSoundOff = "car_off.wav";
  r.car.TargetSound0 = "car_0.wav";
  r.car.TargetSound1 = "car_1.wav";
  r.car.TargetHorn = "horn_x.wav";
  r.textureNames = {"body.bmp", "glass.bmp"};
  r.backupModels = true;
  r.colourOffered = true;
  r.colourIndex = 2;
  r.colourName = "red.bmp";
  r.installSounds = r.backupSounds = true;
  r.installVehicles = r.backupVehicles = true;
  return r;
}

}  // namespace test_support
