#pragma once

#include "sync/client/Client.h"
