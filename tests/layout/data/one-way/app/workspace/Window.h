#pragma once

// Below the folder without targets of its own: the same unit as the folder.
#include "app/Main.h"
