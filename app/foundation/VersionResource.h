#pragma once
// A file's version resource: the one place that reads it through version.dll.
#include <windows.h>

#include <string>
#include <vector>

// Which call failed while reading a version block.
enum class EVersionBlockStep { None, Size, Data };

// The whole version block of a file. On failure the block is empty, step (when
// given) names the call that failed, and the result is that call's error code
// (never 0); 0 on success.
DWORD ReadVersionBlock(const std::wstring& path, std::vector<BYTE>& block, EVersionBlockStep* step = nullptr);

// A failure of ReadVersionBlock that the file itself gives, and gives again
// while it stays as it is: it was read and holds no version resource, or is
// no program file at all. Any other code (a sharing violation, access denied,
// an I/O error, a file gone meanwhile) may pass.
bool IsNoVersionResource(DWORD code);

// The fixed part of a block read by ReadVersionBlock; false, with info
// unchanged, when the block has none.
bool QueryFixedFileInfo(const std::vector<BYTE>& block, VS_FIXEDFILEINFO& info);
