#pragma once

#include "support/TextPrinter.h"
