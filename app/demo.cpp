#include "app/demo.h"
