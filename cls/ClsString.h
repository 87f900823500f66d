// The toolkit's bounded string helpers (CopyString, AppendString, FormatString,
// CompareNoCase). They live below the toolkit, so that the settings store and the
// error texts, which every folder uses, can copy safely without it.
#pragma once
#include "common/BoundedString.h"
