// Ids of the resources of the chain tests: the test program's own (English)
// and the same ids in the test language libraries.
#define IDS_APP_TITLE 0xE000
#define IDS_COUNT 100
#define IDS_PROMPT 101
#define IDS_ENGLISH_ONLY 102
#define IDS_SWAPPED 103
#define IDS_MISSING 109

#define IDD_NAME 200
#define IDD_PAGE_ONE 201
#define IDD_PAGE_TWO 202
#define IDC_NAME 1001
#define IDC_OPTION 1002

#define IDM_CONTEXT 300
#define ID_OPEN 400
#define ID_LEAVE 401
