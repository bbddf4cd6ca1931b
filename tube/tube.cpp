#include "tube/tube.h"
