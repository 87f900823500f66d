// Removed once the first frame test lands.
#include <gtest/gtest.h>
