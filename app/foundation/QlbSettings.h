#pragma once
// The values of the settings key (REG_KEY_SETTINGS), their defaults, and the
// three binary records stored there. Read and written through
// CQlbSettingsStore; "text" values are REG_SZ, readers accept them with and
// without a stored terminating NUL.
#include <windows.h>

// REG_DWORD values. The default is what an absent value counts as.
#define SET_AUTOSTART L"AutoStart" // 1: start with Windows
#define SET_AUTH L"Auth" // 1: the proxy needs user and password
#define SET_CHOICE L"Choice" // schedule: kind of schedule
#define SET_DAY L"Day" // schedule: day of month
#define SET_MINISTART L"MiniStart" // 1: start silently into the tray
#define SET_NOWELCOME L"NoWelcome" // non-zero: no welcome dialog
#define SET_PERIOD L"Period" // schedule: period
#define SET_PROXY L"Proxy" // 1: use a proxy
#define SET_SELFUPDATE L"SelfUpdate" // 1: install new program versions automatically
#define SET_SPLASH L"Splash" // 1: splash window at start
#define SET_SSL L"SSL" // 1: talk to the service over HTTPS
#define SET_TRAYHIDE L"TrayHide" // non-zero: background note not shown again (written as 1)
#define SET_TRAYICON L"TrayIcon" // 1: notification-area icon
#define SET_UPDATEACTIVE L"UpdateActive" // 1: scheduled scans are on
#define SET_VERSION L"Version" // packed version that last ran (kQlbPackedVersion)
#define SET_WEEKCOUNT L"WeekCount" // schedule: week of month, 0 first .. 4 last
#define SET_WEEKDAY L"Weekday" // schedule: day of week

const DWORD kDefaultAutoStart = 1;
const DWORD kDefaultAuth = 0;
const DWORD kDefaultMiniStart = 0;
const DWORD kDefaultNoWelcome = 0;
const DWORD kDefaultProxy = 0;
const DWORD kDefaultSelfUpdate = 0;
const DWORD kDefaultSplash = 1;
const DWORD kDefaultSsl = 0;
const DWORD kDefaultTrayHide = 0;
const DWORD kDefaultTrayIcon = 1;

// Text values: written with their NUL...
#define SET_HOST L"Host" // proxy host
#define SET_PORT L"Port" // proxy port as decimal text
#define SET_USER L"User" // proxy user name
#define SET_TIME L"Time" // schedule: time of day "%H%M"
// ...and without it.
#define SET_IMPORT L"Import" // program-list file handed over by a second start
#define SET_LANGUAGEDLL L"LanguageDll" // folder of the chosen language library
// Service endpoints; absent means the built-in ones.
#define SET_SERVER L"Server" // HTTP
#define SET_SERVERSEC L"ServerSec" // HTTPS
// Who must have signed a downloaded program update: the signer's subject name
// or the SHA-1 thumbprint of its certificate (hex); absent: any signer that
// Windows trusts for code.
#define SET_UPDATESIGNER L"UpdateSigner"

// REG_BINARY, 8 bytes: seconds since 1 January 1970 UTC (__time64_t).
#define SET_LASTFAILURE L"LastFailure" // last failed service request
#define SET_LASTSCAN L"LastScan" // last completed server update
#define SET_SERVERUPDATE L"ServerUpdate" // the service's last data update, as received

// REG_BINARY records below.
#define SET_FILTER L"Filter"
#define SET_MAINFRAME L"MainFrame"
#define SET_SORT L"Sort"

// REG_BINARY, encrypted (SecureRead / SecureWrite): the proxy password.
#define SET_PASS L"Pass"
#define SET_CERTPASS L"CertPass" // key password of the certificate file (encrypted; built-in default when absent)

// Kept by others directly in the settings key: the include list (REG_MULTI_SZ)
// and the subkey of the column layout.
#define SET_INCLUDES L"Includes"
#define SET_COLUMNS_KEY L"Columns"

// Value Filter: which programs the list shows. 12 bytes; an older 8-byte form
// holds the first two fields and reads as if the third were 0.
struct SFilterSettings {
    DWORD m_mask = 63; // bit i shows the programs in state i; at most 63
    DWORD m_showUnknownVersion = 1; // 0 or 1
    DWORD m_showSystemPrograms = 0; // 0 or 1
};
static_assert(sizeof(SFilterSettings) == 12, "stored layout");
const DWORD kFilterSizeOld = 8;
const DWORD kFilterMaxMask = 63;

// Value MainFrame: the main window's placement. Absent: centred, 1000 by 750.
struct SMainFramePlacement {
    WINDOWPLACEMENT m_placement = {};
    LONG m_left = 0; // -32 .. 8192
    LONG m_top = 0; // -32 .. 6144
    LONG m_width = 0; // 0 .. 8192
    LONG m_height = 0; // 0 .. 6144
    DWORD m_splitterHeight = 0; // upper splitter row, at most 3072
};
static_assert(sizeof(WINDOWPLACEMENT) == 44, "stored layout");
static_assert(sizeof(SMainFramePlacement) == 64, "stored layout");
const LONG kMainFrameMinLeft = -32;
const LONG kMainFrameMaxLeft = 8192;
const LONG kMainFrameMinTop = -32;
const LONG kMainFrameMaxTop = 6144;
const LONG kMainFrameMaxWidth = 8192;
const LONG kMainFrameMaxHeight = 6144;
const DWORD kMainFrameMaxSplitter = 3072;
const LONG kDefaultMainFrameWidth = 1000;
const LONG kDefaultMainFrameHeight = 750;

// Value Sort: the program list's sort order.
struct SSortSettings {
    DWORD m_column = 1; // below kSortColumnCount
    DWORD m_ascending = 1; // 0 or 1
};
static_assert(sizeof(SSortSettings) == 8, "stored layout");
const DWORD kSortColumnCount = 18;
