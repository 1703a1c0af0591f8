#pragma once
// Paths relative to the user's Documents folder.
#include "foundation/QlbResult.h"

#include <string>

// Makes the path absolute against the user's Documents folder (an absolute
// path comes back normalised). The Documents folder becomes the process's
// current directory, so file dialogs open there. On failure fullPath is
// unchanged.
CQlbResult ResolvePersonalPath(const std::wstring& path, std::wstring& fullPath);
