#pragma once
// Resource ids shared by the program's built-in English resources and every
// language library (lang\<code>\qlbrs.dll): a library must carry every id
// named here. The numbers are fixed: translated libraries use the same ones.
//
// Prefixes: IDS_ strings, IDD_ dialogs, IDC_ dialog controls, ID_ commands
// (their string-table entry with the same number is "description\ncaption"),
// IDR_ menus, accelerators and data, IDI_ icons, IDB_ bitmaps. Strings, icons,
// bitmaps and dialogs are separate resource types, so the same number may
// name one of each (string 183 and bitmap 183, for example).
//
// This file is read by windres as well as by the compiler: plain #defines only.

// ---------------------------------------------------------------------------
// Standard frame commands and strings (the numbers the class library used).
#define ID_FILE_PRINT 57607
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665 // "Close window": closes the main window into the tray
#define ID_VIEW_STATUS_BAR 59393 // also the status bar's control id
#define IDS_APP_TITLE 57344 // 0xE000, the application title
#define IDS_IDLE_MESSAGE 57345 // the idle status-bar text
#define ID_FIRST_PANE 0xE900

// ---------------------------------------------------------------------------
// Menus, accelerators and data.
#define IDR_MAINFRAME 128 // main menu (removed from the window when the ribbon is built) and accelerators
#define IDR_TRAY_MENU 129
#define IDR_LIST_MENU 156 // row context menu of the program lists
#define IDR_COMMAND_IMAGES 369 // data: the command id of each command image (16-bit words, in strip order)

// ---------------------------------------------------------------------------
// Commands: ribbon, menus, tray menu and context menu.
#define ID_RIBBON_SYSTEM_BUTTON 5010
#define ID_RIBBON_TABS 9604 // the ribbon's tab row control
#define ID_CUSTOMIZE_QAT 9607 // the customise sheet at its Quick Access Toolbar page
#define ID_RIBBON_MINIMIZE 9608 // shows the ribbon with or without its group area (Ctrl+F1, context menu)
#define ID_TRAY_EXIT 32774
#define ID_SETTINGS 32775
#define ID_VIEW_PROGRAMS 32777
#define ID_EXIT 32778
#define ID_SEARCH_UPDATES 32779
#define ID_STOP 32780
#define ID_REFRESH_NEWS 32781
#define ID_HELP_PRIVACY 32782
#define ID_HISTORY 32784
#define ID_IMPORT 32785
#define ID_EXPORT 32786
#define ID_IMPORT_CLOSE 32787
#define ID_DOWNLOAD_PACKS 32788
#define ID_VIEW_START_PAGE 32789
#define ID_PROGRAM_DOWNLOAD 32790
#define ID_PROGRAM_PURCHASE 32791
#define ID_PROGRAM_NEWS 32793
#define ID_IMPORT_VIEWS 32794
#define ID_WEB_SEARCH 32795 // the ribbon's search edit box
#define ID_FILTER_CURRENT 32803
#define ID_FILTER_OUTDATED 32804
#define ID_FILTER_UNKNOWN 32805
#define ID_FILTER_IGNORED 32806
#define ID_PROGRAM_UNINSTALL 32808
#define ID_PROGRAM_INFO 32809
#define ID_FILTER_UNKNOWN_VERSION 32810
#define ID_FILTER_SYSTEM 32811
#define ID_FILTER_NOT_INSTALLED 32812
#define ID_HELP_TOPICS 32834
#define ID_DISPLAY_FILTER 32839
#define ID_LARGE_FONT 32840
#define ID_PROGRAM_REPAIR 32842
#define ID_PROGRAM_CHANGE 32843
#define ID_COLOUR_SCHEME_FIRST 32859
#define ID_COLOUR_SCHEME_DARK_GRAY 32860
#define ID_COLOUR_SCHEME_LAST 32862
#define ID_CHAR_SIZE_SYSTEM 32863
#define ID_CHAR_SIZE_11 32864
#define ID_CHAR_SIZE_13 32865
#define ID_CHAR_SIZE_15 32866
#define ID_TRAY_OPEN 32871
#define ID_COLUMN_BASE 32878 // column command = ID_COLUMN_BASE + column index
#define ID_COLUMNS 32879
#define ID_COLUMN_FIRST 32880
#define ID_COLUMN_LAST 32895 // column index 17, the last one the Columns pop-up offers
#define ID_TRAY_SHOW_ICON 32931
#define ID_REFRESH 32933
#define ID_PROGRAM_INCLUDE 32935
#define ID_IMPORT_VIEW_FIRST 32936
#define ID_IMPORT_VIEW_LAST 32946
#define ID_CLEANER_SEARCH 32947
#define ID_CLEANER_OPEN_REGEDIT 32948
#define ID_CLEANER_BACKUP 32949
#define ID_CLEANER_REMOVE 32950
#define ID_PROGRAM_DIRECT_DOWNLOAD 32952
#define ID_CUSTOMIZE 35001 // the customise sheet at its first page

// Commands of the program lists' header menu (built in code).
#define ID_HEADER_SORT_ASCENDING 5500
#define ID_HEADER_SORT_DESCENDING 5501
#define ID_HEADER_HIDE_COLUMN 5502
#define ID_HEADER_OPTIMAL_SIZE 5503
#define ID_HEADER_SORT_BY_BASE 5550 // + column index
#define ID_HEADER_COLUMN_BASE 5600 // + column index

// ---------------------------------------------------------------------------
// Strings.
#define IDS_OLE_INIT_FAILED 100
#define IDS_START_FAILED 101 // the main window could not be made; %s: the step that failed
#define IDS_EARLIER_NOT_ENDED 3900 // a start ends: an earlier instance did not end
#define IDS_INSTALL_DATE_FORMAT 105
#define IDS_NEWS_DATE_FORMAT 106
#define IDS_NEW_VERSION_INSTALLED 112

// Program states (tooltips of the status cell).
#define IDS_STATE_UNKNOWN 114
#define IDS_STATE_CURRENT 115
#define IDS_STATE_OUTDATED 184
#define IDS_STATE_NOT_DETECTED 209
#define IDS_STATE_IGNORED 213
#define IDS_STATE_NOT_INSTALLED 245

// Program list columns.
#define IDS_COL_INCLUDE 116
#define IDS_COL_STATUS 117
#define IDS_COL_NAME 118
#define IDS_COL_INSTALLED_VERSION 119
#define IDS_COL_CURRENT_VERSION 120
#define IDS_COL_REGKEY 121
#define IDS_COL_INFORMATION 123
#define IDS_COL_DOWNLOAD 124
#define IDS_COL_PURCHASE 125
#define IDS_COL_NEWS 126
#define IDS_COL_PROGRAM 169
#define IDS_COL_PUBLISHER 170
#define IDS_COL_YOUR_RATING 171
#define IDS_COL_AVERAGE_RATING 172
#define IDS_COL_SORT_BY 185
#define IDS_COL_FOUND_ON 214
#define IDS_COL_SECURITY_LEVEL 261
#define IDS_COL_LAST_MINOR 269
#define IDS_COL_DIRECT_DOWNLOAD 310
#define IDS_UNKNOWN 164
#define IDS_INCLUDE_OFF_TIP 231
#define IDS_INCLUDE_ON_TIP 232

// Header menu of the program lists.
#define IDS_HDR_SORT_ASCENDING 187
#define IDS_HDR_SORT_DESCENDING 188
#define IDS_HDR_HIDE_COLUMN 189
#define IDS_HDR_OPTIMAL_SIZE 190
#define IDS_HDR_SORT_BY 191
#define IDS_HDR_COLUMNS 192

// Addresses of the product's web pages.
#define IDS_URL_HOME 130
#define IDS_URL_HELP 193
#define IDS_URL_PRIVACY 208
#define IDS_URL_PACKS 258
#define IDS_URL_LANGUAGES 259

// History dialog.
#define IDS_HISTORY_TITLE 134
#define IDS_HISTORY_COL_PROGRAM 157
#define IDS_HISTORY_COL_INSTALLED 158
#define IDS_HISTORY_DATE_FORMAT 159
#define IDS_HISTORY_COL_VERSION 173

// Schedule page: weekdays (135 Monday .. 141 Sunday) and weeks of the month.
#define IDS_DAY_MONDAY 135
#define IDS_DAY_TUESDAY 136
#define IDS_DAY_WEDNESDAY 137
#define IDS_DAY_THURSDAY 138
#define IDS_DAY_FRIDAY 139
#define IDS_DAY_SATURDAY 140
#define IDS_DAY_SUNDAY 141
#define IDS_WEEK_FIRST 142
#define IDS_WEEK_SECOND 143
#define IDS_WEEK_THIRD 144
#define IDS_WEEK_FOURTH 145
#define IDS_WEEK_LAST 146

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

// Product name, pop-ups, splash.
#define IDS_PRODUCT_NAME 161 // caption of result boxes and the result pop-up
#define IDS_POPUP_MORE_INFO 162
#define IDS_SPLASH_VERSION 183
#define IDS_POPUP_NEW_VERSION 211
#define IDS_POPUP_INSTALL_NOW 212

// Self-update: the notice before the installer starts, and its caption.
#define IDS_SELFUPDATE_INSTALLING 196
#define IDS_SELFUPDATE_CAPTION 197

// Tray tooltips and status bar.
#define IDS_TRAY_N_PROGRAMS_N_UPDATES 198
#define IDS_TRAY_N_PROGRAMS_1_UPDATE 199
#define IDS_TRAY_N_PROGRAMS_NO_UPDATE 200
#define IDS_TRAY_1_PROGRAM_1_UPDATE 201
#define IDS_TRAY_1_PROGRAM_NO_UPDATE 202
#define IDS_TRAY_NO_PROGRAM 203
#define IDS_TRAY_SEARCHING 217
#define IDS_STATUS_INSTALLED 205

// Settings.
#define IDS_LANGUAGE_DEFAULT 178
#define IDS_LANGUAGE_CHANGE_CAPTION 216
#define IDS_LANGUAGE_CHANGE_RESTART 218
#define IDS_PROXY_INCOMPLETE 219
#define IDS_AUTOUPDATE_CAPTION 505
#define IDS_SETTINGS_CAPTION 508
#define IDS_SETTINGS_READ_FAILED 565
#define IDS_SETTINGS_SAVE_FAILED 572

// Lower pane tabs and the details page.
#define IDS_TAB_DETAILS 179
#define IDS_TAB_NEWS 181
#define IDS_PRICE_NOT_FOUND 215

// Search results.
#define IDS_RESULT_NOTHING 220
#define IDS_RESULT_1_UPDATE 221
#define IDS_RESULT_N_UPDATES 222
#define IDS_RESULT_1_NEWS 223
#define IDS_RESULT_1_UPDATE_1_NEWS 224
#define IDS_RESULT_N_UPDATES_1_NEWS 225
#define IDS_RESULT_N_NEWS 226
#define IDS_RESULT_1_UPDATE_N_NEWS 227
#define IDS_RESULT_N_UPDATES_N_NEWS 228
#define IDS_RESULT_NO_NEWS 229
#define IDS_UPDATE_CAPTION 506
#define IDS_CONNECTION_ERROR_CAPTION 507
#define IDS_NO_SEARCH_RUN 568
#define IDS_CONNECTION_ERROR 573

// Display filter: caption and description of each filter command.
#define IDS_FILTER_CURRENT 233
#define IDS_FILTER_CURRENT_TIP 234
#define IDS_FILTER_OUTDATED 235
#define IDS_FILTER_OUTDATED_TIP 236
#define IDS_FILTER_UNKNOWN 237
#define IDS_FILTER_UNKNOWN_TIP 238
#define IDS_FILTER_IGNORED 239
#define IDS_FILTER_IGNORED_TIP 240
#define IDS_FILTER_UNKNOWN_VERSION 241
#define IDS_FILTER_UNKNOWN_VERSION_TIP 242
#define IDS_FILTER_SYSTEM 243
#define IDS_FILTER_SYSTEM_TIP 244
#define IDS_FILTER_NOT_INSTALLED 246
#define IDS_FILTER_NOT_INSTALLED_TIP 247

// Import and export of program lists.
#define IDS_IMPORT_ERROR_CAPTION 248
#define IDS_IMPORT_DEFECTIVE 249
#define IDS_IMPORT_NOT_FOUND 250
#define IDS_EXPORT_DEFAULT_NAME 251
#define IDS_FILE_FILTER_QPL 252
#define IDS_EXPORT_ERROR_CAPTION 253
#define IDS_EXPORT_ERROR_NUMBER 254
#define IDS_EXPORT_INVALID_PATH 255
#define IDS_EXPORT_FAILED 256
#define IDS_IMPORT_NO_TITLE 257
#define IDS_FILE_FILTER_HTML 273
#define IDS_EXPORT_CAPTION 274
#define IDS_EXPORT_DONE 275

// Ribbon label of the search box.
#define IDS_SEARCH_LABEL 260

// Cleaner.
#define IDS_CLEANER_COL_TYPE 276
#define IDS_CLEANER_COL_NAME 277
#define IDS_CLEANER_COL_PUBLISHER 278
#define IDS_CLEANER_COL_VERSION 279
#define IDS_CLEANER_COL_KEY 280
#define IDS_FILE_FILTER_REG 281
#define IDS_CLEANER_CAPTION 282
#define IDS_CLEANER_DONE 283
#define IDS_CLEANER_FAILED 284
#define IDS_CLEANER_REMOVE_FAILED 285 // rows whose removal could not be started stay in the list
#define IDS_CLEANER_LAUNCH_FAILED 286 // the launcher's path, the system's message and the error code
#define IDS_CLEANER_KEY_REFUSED 287 // the key that is not handed to the registry editor
#define IDS_CLEANER_FILE_FAILED 288 // the removal file that could not be written
#define IDS_CLEANER_COL_VIEW 289 // the registry view of a machine entry
#define IDS_CLEANER_VIEW_32 290
#define IDS_CLEANER_VIEW_64 291

// Program commands: box captions by mode (1 uninstall .. 4 readme) and error
// texts, id = 3 x mode + 550 + (0 file not found, 1 access denied, 2 other).
#define IDS_MODE_UNINSTALL 501
#define IDS_MODE_CHANGE 502
#define IDS_MODE_REPAIR 503
#define IDS_MODE_README 504
#define IDS_MODE_ERROR_BASE 550
#define IDS_UNINSTALL_NOT_FOUND 553
#define IDS_UNINSTALL_DENIED 554
#define IDS_UNINSTALL_FAILED 555
#define IDS_CHANGE_NOT_FOUND 556
#define IDS_CHANGE_DENIED 557
#define IDS_CHANGE_FAILED 558
#define IDS_REPAIR_NOT_FOUND 559
#define IDS_REPAIR_DENIED 560
#define IDS_REPAIR_FAILED 561
#define IDS_README_NOT_FOUND 562
#define IDS_README_DENIED 563
#define IDS_README_FAILED 564

// Texts of the pages' script call GetString (600 .. 642; 639 .. 641 are unused).
#define IDS_PAGE_FIRST 600
#define IDS_PAGE_NO_UPDATES 600
#define IDS_PAGE_HAS_UPDATES 601
#define IDS_PAGE_LAST_SCAN 602
#define IDS_PAGE_PROGRAMS_FOUND 603
#define IDS_PAGE_UPDATES_FOUND 604
#define IDS_PAGE_UPDATE_PROGRAMS 605
#define IDS_PAGE_PROGRAM_LIST 606
#define IDS_PAGE_UPDATES_AVAILABLE 607
#define IDS_PAGE_CURRENT_VERSION 608
#define IDS_PAGE_CURRENT_NEWS 609
#define IDS_PAGE_PRODUCT_NAME 610
#define IDS_PAGE_PUBLISHER 611
#define IDS_PAGE_CATEGORY 612
#define IDS_PAGE_LICENSE 613
#define IDS_PAGE_REQUIREMENTS 614
#define IDS_PAGE_INSTALLED_VERSION 615
#define IDS_PAGE_CURRENT_VERSION_LABEL 616
#define IDS_PAGE_ADMINISTRATION 617
#define IDS_PAGE_INFO 618
#define IDS_PAGE_SHORT_DESCRIPTION 619
#define IDS_PAGE_DESCRIPTION 620
#define IDS_PAGE_DOWNLOAD 621
#define IDS_PAGE_BUY_NOW 622
#define IDS_PAGE_GET_PRICE 623
#define IDS_PAGE_AT 624
#define IDS_PAGE_INCORRECT_LINK 625
#define IDS_PAGE_SEND_UPDATE 626
#define IDS_PAGE_UNINSTALL 627
#define IDS_PAGE_CHANGE 628
#define IDS_PAGE_REPAIR 629
#define IDS_PAGE_YOUR_RATING 630
#define IDS_PAGE_AVERAGE_RATING 631
#define IDS_PAGE_TITLE 632
#define IDS_PAGE_DATE 633
#define IDS_PAGE_SUPPORT_TEXT 634
#define IDS_PAGE_FORM_HINT 635
#define IDS_PAGE_COMMENT 636
#define IDS_PAGE_PRICE_FROM 637 // also the details page's price text
#define IDS_PAGE_IMPORTANT_UPDATES 638
#define IDS_PAGE_DIRECT_DOWNLOAD 642
#define IDS_PAGE_LAST 642

// The customise sheet, the ribbon's context menu and the keyboard page's notes.
#define IDS_CUSTOMIZE_CAPTION 656
#define IDS_QAT_ADD 657
#define IDS_QAT_REMOVE 658
#define IDS_QAT_CUSTOMIZE 659
#define IDS_RIBBON_CUSTOMIZE 660
#define IDS_RIBBON_MINIMIZE 661
#define IDS_KEY_ASSIGNED_TO 662
#define IDS_KEY_BUILT_IN 663
#define IDS_KEY_NOT_ALLOWED 664
#define IDS_KEY_UNASSIGNED 665
#define IDS_KEY_ALTGR 666

// Ribbon: tabs and groups (the system button's caption is ID_RIBBON_SYSTEM_BUTTON's string).
#define IDS_RIBBON_TAB_START 5000
#define IDS_RIBBON_TAB_HELP 5002
#define IDS_RIBBON_TAB_PROGRAMS 5004
#define IDS_RIBBON_TAB_IMPORT 5005
#define IDS_RIBBON_TAB_CLEANER 5007
#define IDS_RIBBON_GROUP_GENERAL 5020
#define IDS_RIBBON_GROUP_PROGRAMS 5021
#define IDS_RIBBON_GROUP_HELP 5023
#define IDS_RIBBON_GROUP_OPTIONS 5026
#define IDS_RIBBON_GROUP_SUPPORT 5031
#define IDS_RIBBON_GROUP_LIST 5034
#define IDS_RIBBON_GROUP_IMPORTED 5037
#define IDS_RIBBON_GROUP_SEARCH 5038 // also the hint text of the list search box
#define IDS_RIBBON_GROUP_CLEANER 5040
#define IDS_RIBBON_GROUP_UNREFERENCED 5041

// ---------------------------------------------------------------------------
// Dialogs and their controls. IDC_STATIC texts carry no id of their own.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// History dialog.
#define IDD_HISTORY 133
#define IDC_HISTORY_LIST 1003 // report control, created in code
#define IDC_HISTORY_TITLE 1109
#define IDC_HISTORY_INFO 1110
#define IDC_HISTORY_BANNER 1155

// Settings pages.
#define IDD_SETTINGS_AUTOUPDATE 137
#define IDC_AU_ENABLED 1005
#define IDC_AU_DAILY 1006
#define IDC_AU_WEEKLY 1007
#define IDC_AU_MONTHLY 1008
#define IDC_AU_DAY 1021
#define IDC_AU_MONTHLY_AT 1026
#define IDC_AU_WEEKLY_AT 1028
#define IDC_AU_MONTHLY_TIME 1029
#define IDC_AU_WEEK_COUNT 1030
#define IDC_AU_WEEKLY_TIME 1031
#define IDC_AU_MONTHLY_WEEKDAY 1032
#define IDC_AU_BY_DAY 1033
#define IDC_AU_BY_WEEKDAY 1034
#define IDC_AU_DAY_SPIN 1035
#define IDC_AU_DAY_LABEL 1036
#define IDC_AU_DAILY_AT 1037
#define IDC_AU_DAILY_TIME 1038
#define IDC_AU_WEEKLY_WEEKDAY 1039
#define IDC_AU_EVERY 1040

#define IDD_SETTINGS_CONNECT 138
#define IDC_CN_SSL 1093
#define IDC_CN_AUTH 1094
#define IDC_CN_AUTOMATIC 1097
#define IDC_CN_MANUAL 1098
#define IDC_CN_HOST 1100
#define IDC_CN_PORT 1101
#define IDC_CN_PASSWORD 1102
#define IDC_CN_USER 1103
#define IDC_CN_PROXY_GROUP 1104
#define IDC_CN_HOST_LABEL 1105
#define IDC_CN_PORT_LABEL 1106
#define IDC_CN_USER_LABEL 1107
#define IDC_CN_PASSWORD_LABEL 1108

#define IDD_SETTINGS_OTHER 139
#define IDC_OT_AUTOSTART 1009
#define IDC_OT_SELFUPDATE 1113
#define IDC_OT_TRAY_ICON 1116
#define IDC_OT_SPLASH 1121
#define IDC_OT_MINIMIZED 1122

#define IDD_SETTINGS_LANGUAGE 295
#define IDC_LANGUAGE_LIST 1119

// The tray window: a hidden dialog that is never shown.
#define IDD_TRAY 159

// Export wizard pages; each has the side picture IDC_EXPORT_PICTURE.
#define IDD_EXPORT_WELCOME 175
#define IDD_EXPORT_FILTER 176
#define IDD_EXPORT_TITLE 177
#define IDD_EXPORT_SAVEAS 179
#define IDC_EXPORT_PICTURE 1156
#define IDC_EXPORT_LIST 1004 // report control, created in code over IDC_EXPORT_LIST_PLACE
#define IDC_EXPORT_LIST_PLACE 1121
#define IDC_EXPORT_SELECT_ALL 1118
#define IDC_EXPORT_SELECT_NONE 1120
#define IDC_EXPORT_TITLE_EDIT 178
#define IDC_EXPORT_AS_LIST 1145
#define IDC_EXPORT_AS_HTML 1146
#define IDC_EXPORT_PATH 180
#define IDC_EXPORT_BROWSE 181

// Small dialogs.
#define IDD_SELFUPDATE 265
#define IDC_SU_AUTOMATIC 1113
#define IDC_SU_NO 1114
#define IDC_SU_YES 1115
#define IDC_SU_ICON 1158

#define IDD_TRAY_HIDE 293
#define IDC_TRAY_HIDE_DONT_SHOW 1117

#define IDD_QUIT 294

// Shown by a start that waits for an earlier instance that is still closing.
#define IDD_STILL_CLOSING 3901

#define IDD_RESLOAD 297
#define IDC_RESLOAD_LINK 1120

#define IDD_WELCOME 299
#define IDC_WELCOME_EMAIL 1124
#define IDC_WELCOME_NEWSLETTER 1127
#define IDC_WELCOME_SEARCH_NOW 1128
#define IDC_WELCOME_HEADING 1144
#define IDC_WELCOME_PICTURE 1159

// The customise sheet's pages.
#define IDD_CUSTOMIZE_COMMANDS 380
#define IDC_CU_CATEGORIES 1200
#define IDC_CU_COMMANDS 1201
#define IDC_CU_DESCRIPTION 1202
#define IDC_CU_ADD 1203

#define IDD_CUSTOMIZE_KEYBOARD 381
#define IDC_KB_CATEGORY 1210
#define IDC_KB_COMMANDS 1211
#define IDC_KB_KEYS 1212
#define IDC_KB_NEW_KEY 1213
#define IDC_KB_ASSIGNED 1214
#define IDC_KB_DESCRIPTION 1215
#define IDC_KB_ASSIGN 1216
#define IDC_KB_REMOVE 1217
#define IDC_KB_RESET 1218

#define IDD_CUSTOMIZE_QUICK_ACCESS 382
#define IDC_QA_LIST 1220
#define IDC_QA_UP 1221
#define IDC_QA_DOWN 1222
#define IDC_QA_REMOVE 1223
#define IDC_QA_RESET 1224

// The main frame's hidden dialog bar with the program list's search box.
#define IDD_SEARCH_BAR 361
#define IDC_SEARCH_BOX 262

// ---------------------------------------------------------------------------
// Icons (sizes 16, 20, 24, 32 and 48 px in each file).
#define IDI_QUELLBROOK 128 // the program icon
#define IDI_POPUP 147 // the pop-ups' icon, 32 x 32
#define IDI_BUSY_FIRST 196 // twenty frames of the busy animation, 196 .. 215
#define IDI_BUSY_LAST 215
#define IDI_NEW_VERSION 216
#define IDI_CLOSE_PRESSED 261 // the pop-ups' close button, 16 x 16
#define IDI_CLOSE_HOT 262
#define IDI_CLOSE_NORMAL 263
#define IDI_TRAY_UPDATES 264 // the tray icon while updates are available

// ---------------------------------------------------------------------------
// Bitmaps. Strips at four sizes: the suffix is the image height in pixels
// (16 px icons at 96, 120, 144 and 192 DPI; 10 px rows likewise). 32-bit
// bitmaps carry straight (not premultiplied) alpha, and their transparent
// pixels are magenta (0xFF00FF) for loaders that key that colour instead.
#define IDB_LIST_ICONS_16 168 // program list: 9 icons (status images, include header)
#define IDB_LIST_ICONS_20 349
#define IDB_LIST_ICONS_24 350
#define IDB_LIST_ICONS_32 351
#define IDB_CLEANER_ICONS_16 183 // cleaner list: 1 icon (registry entry)
#define IDB_CLEANER_ICONS_20 358
#define IDB_CLEANER_ICONS_24 359
#define IDB_CLEANER_ICONS_32 360
#define IDB_SPLASH 195 // 32-bit with alpha
#define IDB_BUTTON_PURCHASE_16 226 // cell buttons: 3 images side by side (normal, pressed, hot), 79 x 16 each at 96 DPI
#define IDB_BUTTON_INFO_16 227
#define IDB_BUTTON_DOWNLOAD_16 228
#define IDB_BUTTON_NEWS_16 229
#define IDB_BUTTON_DIRECT_16 311
#define IDB_BUTTON_INFO_20 341
#define IDB_BUTTON_INFO_24 331
#define IDB_BUTTON_INFO_32 342
#define IDB_BUTTON_NEWS_20 346
#define IDB_BUTTON_NEWS_24 347
#define IDB_BUTTON_NEWS_32 348
#define IDB_BUTTON_DOWNLOAD_20 338
#define IDB_BUTTON_DOWNLOAD_24 339
#define IDB_BUTTON_DOWNLOAD_32 340
#define IDB_BUTTON_PURCHASE_20 332
#define IDB_BUTTON_PURCHASE_24 333
#define IDB_BUTTON_PURCHASE_32 334
#define IDB_BUTTON_DIRECT_20 335
#define IDB_BUTTON_DIRECT_24 336
#define IDB_BUTTON_DIRECT_32 337
#define IDB_HISTORY_BANNER 231 // 24-bit
#define IDB_LEVEL_10 242 // security level: 6 rows (level 0 .. 5), 56 x 10 each at 96 DPI
#define IDB_LEVEL_13 355
#define IDB_LEVEL_15 356
#define IDB_LEVEL_20 357
#define IDB_STARS_10 292 // star rating: 6 rows (rating 0 .. 5), 53 x 10 each at 96 DPI
#define IDB_STARS_13 352
#define IDB_STARS_15 353
#define IDB_STARS_20 354
#define IDB_WELCOME 300 // 24-bit side picture of the welcome dialog and the export wizard
// Command images: one per command, side by side in the order of
// IDR_COMMAND_IMAGES; small ones (16 px at 96 DPI) and large ones (32 px).
#define IDB_COMMANDS_16 370
#define IDB_COMMANDS_20 371
#define IDB_COMMANDS_24 372
#define IDB_COMMANDS_32 373
#define IDB_COMMANDS_LARGE_32 374
#define IDB_COMMANDS_LARGE_40 375
#define IDB_COMMANDS_LARGE_48 376
#define IDB_COMMANDS_LARGE_64 377
