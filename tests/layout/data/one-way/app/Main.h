#pragma once

#include "app/workspace/Window.h"
#include "sync/client/Client.h"
