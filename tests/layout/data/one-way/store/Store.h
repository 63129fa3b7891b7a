#pragma once

#include "gtest/gtest.h"
#include "runtime/Clock.h"
