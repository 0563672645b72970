// SPDX-License-Identifier: MIT
// What the window takes from whoever builds it besides its services: where
// its drive list finds the drives and how its splits and joins run. Left
// as they are, they are the program's own: the system's drives and the
// engine's usual copy; a test hands in media it plugs and pulls, or a copy
// slow enough to watch.
#pragma once

#include "lists/volume.h"

#include <fonctions/environment.h>

struct Form1Sources {
    VolumeSource volumes;
    Fonctions::Environment environment;
};
