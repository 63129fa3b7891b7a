#pragma once

#include "store/Store.h"
