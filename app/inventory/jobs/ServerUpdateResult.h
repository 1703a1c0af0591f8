#pragma once
// The block the server update sends with WM_PRODUCTS_RECEIVED and
// WM_REQUEST_FAILED (and the news download with WM_REQUEST_FAILED, status 5).
// It lives on the worker's stack: valid only while the handler runs.
#include <windows.h>

#include <cstdint>
#include <string>

#include "foundation/QlbResult.h"

// What a search found (SServerUpdateResult::m_nStatus).
enum EServerUpdateStatus {
    SU_STATUS_NOT_MERGED = 0, // programs were sent, the answers not merged
    SU_STATUS_NOTHING_SENT = 1, // newer data, but no installed program to send
    SU_STATUS_NEW_UPDATES = 2, // at least one program has a newly available update
    SU_STATUS_ALL_UNKNOWN = 3, // answered, but no program is known to the service
    SU_STATUS_NO_NEW_UPDATE = 4, // nothing new
    SU_STATUS_NEWS_FAILED = 5, // the news download failed
};

struct SServerUpdateResult {
    BOOL m_bNewData = 1; // the service has data newer than the stored ServerUpdate time
    int64_t m_tServerTime = 0; // the service's last data update, seconds since 1970
    int m_nNormalUpdates = 0; // programs (not system programs) with a newly available update
    int m_nSystemUpdates = 0; // the same for system programs
    int m_nNewsCount = 0; // general news received
    std::wstring m_sProgramName; // the last program with a newly available update
    int m_nStatus = SU_STATUS_NOTHING_SENT;
    CQlbResult m_Result;
};
