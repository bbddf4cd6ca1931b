#include "assets/reader.h"
