#pragma once
// Names and numbers that several subsystems share: registry keys, the
// program version and the private window messages.
#include <windows.h>

#include "res/version/Version.h"

// Registry keys, all in the current user's hive unless a caller says otherwise.
#define REG_KEY_PRODUCT L"SOFTWARE\\Quellbrook"
#define REG_KEY_ROOT L"SOFTWARE\\Quellbrook\\1.0"
#define REG_KEY_SETTINGS L"SOFTWARE\\Quellbrook\\1.0\\Settings"
#define REG_KEY_PRODUCTS L"SOFTWARE\\Quellbrook\\1.0\\Products"
#define REG_KEY_MESSAGES L"SOFTWARE\\Quellbrook\\1.0\\Messages"
#define REG_KEY_HISTORY L"SOFTWARE\\Quellbrook\\1.0\\History"
#define REG_KEY_FILEVERSIONS L"SOFTWARE\\Quellbrook\\1.0\\FileVersions"
// What the uploads could not send before the program ended; sent at the next start.
#define REG_KEY_UNSENT L"SOFTWARE\\Quellbrook\\1.0\\Unsent"
#define REG_KEY_RUN L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"
#define REG_KEY_UNINSTALL L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"

// The program's own version, from the project version.
const int kQlbVersionMajor = QLB_VERSION_MAJOR;
const int kQlbVersionMinor = QLB_VERSION_MINOR;
const int kQlbVersionBuild = QLB_VERSION_BUILD;
const DWORD kQlbPackedVersion = QLB_VERSION_PACKED;

// Private messages to the main frame (the tray window for WM_SECOND_INSTANCE).
#define WM_AUTOUPDATE_DUE (WM_USER + 0x01)
#define WM_QUIT_APP (WM_USER + 0x02)
#define WM_NEWS_RECEIVED (WM_USER + 0x03)
#define WM_PRODUCTS_RECEIVED (WM_USER + 0x04)
#define WM_SECOND_INSTANCE (WM_USER + 0x05)
#define WM_SHOW_UPDATE_POPUP (WM_USER + 0x06)
#define WM_START_SELFUPDATE (WM_USER + 0x07)
#define WM_SOFTWARE_CHANGED (WM_USER + 0x08)
#define WM_REQUEST_FAILED (WM_USER + 0x09)
#define WM_PRICE_RECEIVED (WM_USER + 0x0B)
#define WM_CLEANER_DONE (WM_USER + 0x0E)
#define WM_VERSIONS_FOUND (WM_USER + 0x0F)
