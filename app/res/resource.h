#pragma once
// Resource ids shared by the language libraries (qlbrs.dll) and the program's
// built-in English resources: a library must carry every id used here.

// Windows names of the client information.
#define IDS_OS_WINDOWS_95 148
#define IDS_OS_WINDOWS_98 149
#define IDS_OS_WINDOWS_ME 150
#define IDS_OS_WINDOWS_NT 151
#define IDS_OS_WINDOWS_2000 152
#define IDS_OS_WINDOWS_XP 153
#define IDS_OS_WINDOWS_2003 154
#define IDS_OS_WINDOWS_VISTA 155
#define IDS_OS_UNKNOWN 156

// The self-update's notice before the installer starts, and its caption.
#define IDS_SELFUPDATE_INSTALLING 196
#define IDS_SELFUPDATE_CAPTION 197
