// Placeholder until the recent-files menu lands.
#include "cls/ClsMRU.h"
void ClsMRU::RebuildMenu() {}
