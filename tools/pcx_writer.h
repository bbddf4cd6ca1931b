// Builds PCX files in memory: the picture builder and the tests' fixtures.
#pragma once
