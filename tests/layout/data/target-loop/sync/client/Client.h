#pragma once

#include "sync/engine/Engine.h"
