// Form1's design: the window, its 74 components and the six pages.
#pragma once

#include "widgets/Widgets.h"

extern const widgets::Design kForm1Design[87];
