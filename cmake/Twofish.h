// The one include an application needs: the component, its enums, its
// exceptions, the streams it takes, and BLU, LRot32, RRot32.
#pragma once
#include "component/Twofish.h"
