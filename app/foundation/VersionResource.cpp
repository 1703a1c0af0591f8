/*
 * Reads a file's whole version block, sorts failure codes into "the file has no version resource"
 * and other failures, and takes the fixed-size part out of a block that ReadVersionBlock filled.
 */
#include "foundation/VersionResource.h"

DWORD ReadVersionBlock(const std::wstring& path, std::vector<BYTE>& block, EVersionBlockStep* step)
{
    block.clear();
    // Reads the last error of the call that just failed; a failure that leaves no error code is
    // reported as ERROR_RESOURCE_DATA_NOT_FOUND, so a failure never returns 0 and
    // IsNoVersionResource counts it as no resource.
    auto fail = [step](EVersionBlockStep failed) {
        if (step != nullptr)
            *step = failed;
        const DWORD code = GetLastError();
        return code != 0 ? code : static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND);
    };
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return fail(EVersionBlockStep::Size);
    block.assign(size, 0);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        // The error is read before the block is emptied.
        const DWORD code = fail(EVersionBlockStep::Data);
        block.clear();
        return code;
    }
    if (step != nullptr)
        *step = EVersionBlockStep::None;
    return 0;
}

bool IsNoVersionResource(DWORD code)
{
    switch (code) {
    case ERROR_RESOURCE_DATA_NOT_FOUND:
    case ERROR_RESOURCE_TYPE_NOT_FOUND:
    case ERROR_RESOURCE_NAME_NOT_FOUND:
    case ERROR_RESOURCE_LANG_NOT_FOUND:
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
        return true;
    default:
        return false;
    }
}

bool QueryFixedFileInfo(const std::vector<BYTE>& block, VS_FIXEDFILEINFO& info)
{
    if (block.empty())
        return false;
    // The "\\" root query points into the block itself; the length check ensures that the copy
    // below reads no more than the block provides.
    void* data = nullptr;
    UINT length = 0;
    // VerQueryValueW only reads the block, though its parameter is not const.
    if (!VerQueryValueW(const_cast<BYTE*>(block.data()), L"\\", &data, &length) || data == nullptr
        || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    info = *static_cast<const VS_FIXEDFILEINFO*>(data);
    return true;
}
