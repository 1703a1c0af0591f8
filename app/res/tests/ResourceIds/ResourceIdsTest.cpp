// Every resource id that resource.h names, and so every id the code loads, must
// exist in the program's built-in resources (linked into this test program)
// and in each language library; translations must keep the English texts'
// printf conversions; the libraries carry the versions the program checks.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

#include "res/resource.h"
#include "res/version/Version.h"

namespace {

// One row per resource id; every test walks kResourceIds, and m_kind chooses which resource type
// Exists looks for and which tests take the row.
struct SResourceId {
    const wchar_t* m_name;
    int m_id;
    wchar_t m_kind; // S string, D dialog, R menu or accelerators, B bitmap, I icon
    // Only changes the failure message in EveryDeclaredIdExistsInEveryModule; the row is checked
    // either way.
    bool m_usedByCode;
};

#include "ResourceIds.inc"

// Cuts the running executable's path at its last slash or backslash, so "...\bin\tests.exe" gives
// "...\bin"; the library paths below are built on it.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// The English library sits under lang, the test libraries under testlang; RefusedLibrary is read
// only for its version info and is never loaded.
std::wstring EnglishLibrary() { return ProgramFolder() + L"\\lang\\en\\qlbrs.dll"; }
std::wstring GermanLibrary() { return ProgramFolder() + L"\\testlang\\de\\qlbrs.dll"; }
std::wstring RefusedLibrary() { return ProgramFolder() + L"\\testlang-refused\\de\\qlbrs.dll"; }

// A language library loaded as the program loads it: as data, by full path.
class CLibrary {
public:
    // Loading as a data file and image resource maps the resources without running any code of the
    // library; on a missing file the handle is null, which SetUp asserts on.
    explicit CLibrary(const std::wstring& path)
        : m_module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    // FreeLibrary runs only for a handle that was actually loaded.
    ~CLibrary()
    {
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }
    // Copying is deleted so each handle is freed exactly once.
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;
    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module;
};

// Empty when the string does not exist.
std::wstring LoadText(HMODULE module, int id)
{
    // With a buffer length of 0, LoadStringW stores a pointer to the read-only text in the
    // resource and returns its length; that text is not null-terminated, so the string is built
    // from the length.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    // A missing string and an empty one both give an empty result, so Exists counts an empty
    // string as missing.
    return length > 0 ? std::wstring(text, length) : std::wstring();
}

// Looks the row's id up as the resource type its kind names; a kind outside the five letters falls
// through to false, so the row fails rather than passing unchecked.
bool Exists(HMODULE module, const SResourceId& row)
{
    const LPCWSTR name = MAKEINTRESOURCEW(row.m_id);
    switch (row.m_kind) {
    case L'S':
        return !LoadText(module, row.m_id).empty();
    case L'D':
        return FindResourceW(module, name, RT_DIALOG) != nullptr;
    // An 'R' id passes if any one of a menu, an accelerator table or raw data exists under it.
    case L'R':
        return FindResourceW(module, name, RT_MENU) != nullptr || FindResourceW(module, name, RT_ACCELERATOR) != nullptr
            || FindResourceW(module, name, RT_RCDATA) != nullptr;
    case L'B':
        return FindResourceW(module, name, RT_BITMAP) != nullptr;
    case L'I':
        // Icons are found through their group entry, which lists the images of every size.
        return FindResourceW(module, name, RT_GROUP_ICON) != nullptr;
    }
    return false;
}

// The printf conversions of a text in order ("%i", "%s", "%.2d"...), "%%" left out.
std::vector<std::wstring> Conversions(const std::wstring& text)
{
    std::vector<std::wstring> result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%')
            continue;
        // Steps over flags, width, precision and size prefixes, so "%-5.2ld" stops at 'd'.
        size_t end = i + 1;
        while (end < text.size() && wcschr(L"-+ #0123456789.hlI", text[end]) != nullptr)
            ++end;
        // A "%" reached after only prefix characters is a literal percent such as "%%", not a
        // conversion, and is dropped.
        if (end < text.size() && text[end] == L'%') {
            i = end;
            continue;
        }
        // Keeps the type letter too: "%.2d of %s" gives "%.2d" then "%s".
        result.push_back(text.substr(i, end - i + 1));
        i = end;
    }
    return result;
}

// Gives the fixed file version as "a.b.c.d", taking the high and low words of the two version
// dwords, or "none" when the file has no readable version resource.
std::wstring FileVersion(const std::wstring& path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The size test comes first, so an empty block is never passed on.
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())
        || !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr)
        return L"none";
    return std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS))
        + L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"."
        + std::to_wstring(LOWORD(fixed->dwFileVersionLS));
}

// Returning FALSE for every message leaves all handling to the default dialog code, so dialogs are
// created without any of the program's initialisation.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class ResourceIds : public testing::Test {
protected:
    // An ASSERT failing here ends the test before any body uses a null library handle.
    void SetUp() override
    {
        ASSERT_NE(nullptr, m_english.Get()) << "missing " << testing::PrintToString(EnglishLibrary());
        ASSERT_NE(nullptr, m_german.Get()) << "missing " << testing::PrintToString(GermanLibrary());
        // The built-in module is the test executable itself, into which the program's resources
        // are linked; tests that loop over m_modules check all three.
        m_modules
            = { { L"built-in", GetModuleHandleW(nullptr) }, { L"en", m_english.Get() }, { L"de", m_german.Get() } };
    }

    // Members are initialised before SetUp runs, in this order; m_modules stays empty until SetUp
    // fills it.
    CLibrary m_english { EnglishLibrary() };
    CLibrary m_german { GermanLibrary() };
    std::vector<std::pair<std::wstring, HMODULE>> m_modules;
};

TEST_F(ResourceIds, CodeNamesOnlyDeclaredIds)
{
    // kUnknownNames ends with a null entry; each name before it is one failure.
    for (const wchar_t* const* name = kUnknownNames; *name != nullptr; ++name)
        ADD_FAILURE() << testing::PrintToString(std::wstring(*name))
                      << " is used in the code but not defined in res/resource.h";
}

// EXPECT rather than ASSERT, so one run reports every missing id in every module.
TEST_F(ResourceIds, EveryDeclaredIdExistsInEveryModule)
{
    for (const auto& module : m_modules) {
        for (const SResourceId& row : kResourceIds) {
            EXPECT_TRUE(Exists(module.second, row)) << testing::PrintToString(std::wstring(row.m_name)) << " ("
                                                    << row.m_id << (row.m_usedByCode ? ", used by the code" : "")
                                                    << ") is missing in " << testing::PrintToString(module.first);
        }
    }
}

TEST_F(ResourceIds, TranslationsKeepTheEnglishConversions)
{
    for (const SResourceId& row : kResourceIds) {
        if (row.m_kind != L'S')
            continue;
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.m_name)));
        // The built-in English must match the English library exactly, while the German text only
        // has to keep the same conversions in the same order: "%s: %i" against "%i: %s" fails.
        const std::wstring english = LoadText(GetModuleHandleW(nullptr), row.m_id);
        EXPECT_EQ(english, LoadText(m_english.Get(), row.m_id));
        EXPECT_EQ(Conversions(english), Conversions(LoadText(m_german.Get(), row.m_id)));
    }
}

// Strings are stored in blocks of sixteen per language: the German status text
// and the English fallbacks of its block must both come from the library.
TEST_F(ResourceIds, GermanLibraryHasGermanTexts)
{
    // IDS_HDR_COLUMNS is expected in English from the German library, and IDS_STATUS_INSTALLED
    // must still be English in the built-in resources.
    EXPECT_EQ(L"Installierte Programme: %i", LoadText(m_german.Get(), IDS_STATUS_INSTALLED));
    EXPECT_EQ(L"Bereit", LoadText(m_german.Get(), IDS_IDLE_MESSAGE));
    EXPECT_EQ(L"Columns", LoadText(m_german.Get(), IDS_HDR_COLUMNS));
    EXPECT_EQ(L"Installed programs: %i", LoadText(GetModuleHandleW(nullptr), IDS_STATUS_INSTALLED));
}

// Words that slipped through misspelt once stay out of every language.
TEST_F(ResourceIds, NoStringOfAnyModuleHasAKnownMisspelling)
{
    // Texts are lowercased first, so a misspelling is caught in any letter case.
    const wchar_t* const misspellings[] = { L"decending" };
    for (const auto& module : m_modules) {
        for (const SResourceId& row : kResourceIds) {
            if (row.m_kind != L'S')
                continue;
            std::wstring text = LoadText(module.second, row.m_id);
            for (wchar_t& c : text)
                c = static_cast<wchar_t>(towlower(c));
            for (const wchar_t* word : misspellings)
                EXPECT_EQ(std::wstring::npos, text.find(word))
                    << testing::PrintToString(std::wstring(row.m_name)) << " in "
                    << testing::PrintToString(module.first) << ": " << testing::PrintToString(text);
        }
    }
    // Checks that the corrected spelling is present, not merely that the wrong one is absent.
    EXPECT_EQ(L"Sort descending", LoadText(m_english.Get(), IDS_HDR_SORT_DESCENDING));
}

TEST_F(ResourceIds, ModulesCarryTheirVersions)
{
    // The expected versions are built from the same macros the program is built with: revision 0
    // for the executable and the English library, 5 for German, and a minor one higher for the
    // refused library.
    const std::wstring own = std::to_wstring(QLB_VERSION_MAJOR) + L"." + std::to_wstring(QLB_VERSION_MINOR) + L"."
        + std::to_wstring(QLB_VERSION_BUILD);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const struct {
        std::wstring m_path;
        std::wstring m_version;
    } cases[] = {
        { self, own + L".0" },
        { EnglishLibrary(), own + L".0" },
        { GermanLibrary(), own + L".5" },
        { RefusedLibrary(),
            std::to_wstring(QLB_VERSION_MAJOR) + L"." + std::to_wstring(QLB_VERSION_MINOR + 1) + L"."
                + std::to_wstring(QLB_VERSION_BUILD) + L".0" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.m_path));
        EXPECT_EQ(row.m_version, FileVersion(row.m_path));
    }
}

// Every menu command needs its "description\ncaption" prompt: the ribbon, the
// tooltips and the customise sheet take their texts from it.
TEST_F(ResourceIds, MenuCommandsHavePrompts)
{
    struct SWalker {
        // Recurses into each submenu and skips separators; every other item's id must have a
        // string containing a newline.
        static void Walk(HMODULE module, HMENU menu, const std::wstring& where)
        {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                MENUITEMINFOW item = {};
                item.cbSize = sizeof(item);
                // MIIM_FTYPE is needed for fType to be filled, which the separator test reads.
                item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
                // An ASSERT inside this helper returns only from the current Walk call; the
                // remaining menus are still walked.
                ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &item));
                if (item.hSubMenu != nullptr) {
                    Walk(module, item.hSubMenu, where);
                } else if ((item.fType & MFT_SEPARATOR) == 0) {
                    const std::wstring prompt = LoadText(module, item.wID);
                    EXPECT_NE(std::wstring::npos, prompt.find(L'\n'))
                        << "command " << item.wID << " of " << testing::PrintToString(where) << " has no prompt";
                }
            }
        }
    };
    for (const auto& module : m_modules) {
        for (int id : { IDR_MAINFRAME, IDR_TRAY_MENU, IDR_LIST_MENU }) {
            const std::wstring where = module.first + L" menu " + std::to_wstring(id);
            HMENU menu = LoadMenuW(module.second, MAKEINTRESOURCEW(id));
            ASSERT_NE(nullptr, menu) << testing::PrintToString(where);
            SWalker::Walk(module.second, menu, where);
            // A menu from LoadMenuW is not attached to a window, so it is destroyed here.
            DestroyMenu(menu);
        }
    }
}

TEST_F(ResourceIds, EveryDialogCanBeCreated)
{
    // Registers the common control classes the dialog templates may use; a control of an
    // unregistered class makes CreateDialogParamW fail.
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_UPDOWN_CLASS };
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    // The parent has no WS_VISIBLE style, so child dialogs are created without showing anything.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    for (const auto& module : m_modules) {
        for (const SResourceId& row : kResourceIds) {
            if (row.m_kind != L'D')
                continue;
            HWND dialog = CreateDialogParamW(module.second, MAKEINTRESOURCEW(row.m_id), parent, QuietDialogProc, 0);
            // GetLastError is read straight after the failed create, before another call can
            // change it.
            EXPECT_NE(nullptr, dialog) << testing::PrintToString(std::wstring(row.m_name)) << " in "
                                       << testing::PrintToString(module.first) << ", error " << GetLastError();
            if (dialog != nullptr)
                DestroyWindow(dialog);
        }
    }
    DestroyWindow(parent);
}

// Every note the keyboard page can show under the new key fits its box in
// every language, with a long command name where a note names one.
TEST_F(ResourceIds, TheKeyboardPagesNotesFitTheirBox)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    for (const auto& module : m_modules) {
        HWND page
            = CreateDialogParamW(module.second, MAKEINTRESOURCEW(IDD_CUSTOMIZE_KEYBOARD), parent, QuietDialogProc, 0);
        ASSERT_NE(nullptr, page) << testing::PrintToString(module.first);
        HWND note = GetDlgItem(page, IDC_KB_ASSIGNED);
        ASSERT_NE(nullptr, note);
        RECT box {};
        GetClientRect(note, &box);
        HDC dc = GetDC(note);
        // Measures with the font the control was given, so the result matches what the dialog
        // shows.
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(note, WM_GETFONT, 0, 0)));
        for (int id :
            { IDS_KEY_ASSIGNED_TO, IDS_KEY_BUILT_IN, IDS_KEY_NOT_ALLOWED, IDS_KEY_UNASSIGNED, IDS_KEY_ALTGR }) {
            std::wstring text = LoadText(module.second, id);
            // Only the first "%s" is replaced by a long command name to test the worst case.
            const size_t name = text.find(L"%s");
            if (name != std::wstring::npos)
                text.replace(name, 2, L"Search for updates");
            // DT_CALCRECT keeps the box's width and grows bottom from 0 to the height the wrapped
            // text needs, without drawing anything.
            RECT needed { 0, 0, box.right, 0 };
            DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
            EXPECT_LE(needed.bottom, box.bottom)
                << testing::PrintToString(module.first) << ": " << testing::PrintToString(text);
        }
        // The old font goes back into the DC before it is released.
        SelectObject(dc, oldFont);
        ReleaseDC(note, dc);
        DestroyWindow(page);
    }
    DestroyWindow(parent);
}

// The controls take an image's size from its strip: buttons hold three images
// side by side, level and rating strips six rows; sizes are those of 96 DPI
// scaled by 1, 1.25, 1.5 and 2 (rounded as MulDiv rounds).
TEST_F(ResourceIds, ArtworkHasItsSizes)
{
    // Worked sizes: list strips are nine 16-pixel images (144); an info button image is 79 wide at
    // 96 DPI, and 79×1.25 rounds to 99, so three side by side give 297; level images are 10 high
    // in six rows (60), and 13×6 = 78.
    const struct {
        int m_id;
        LONG m_width;
        LONG m_height;
        WORD m_bits;
    } cases[] = {
        { IDB_LIST_ICONS_16, 144, 16, 32 },
        { IDB_LIST_ICONS_20, 180, 20, 32 },
        { IDB_LIST_ICONS_24, 216, 24, 32 },
        { IDB_LIST_ICONS_32, 288, 32, 32 },
        { IDB_CLEANER_ICONS_16, 16, 16, 32 },
        { IDB_CLEANER_ICONS_32, 32, 32, 32 },
        { IDB_BUTTON_INFO_16, 237, 16, 32 },
        { IDB_BUTTON_INFO_20, 297, 20, 32 },
        { IDB_BUTTON_INFO_24, 357, 24, 32 },
        { IDB_BUTTON_INFO_32, 474, 32, 32 },
        { IDB_BUTTON_NEWS_24, 357, 24, 32 },
        { IDB_BUTTON_DOWNLOAD_20, 297, 20, 32 },
        { IDB_BUTTON_PURCHASE_32, 474, 32, 32 },
        { IDB_BUTTON_DIRECT_16, 237, 16, 32 },
        { IDB_LEVEL_10, 56, 60, 32 },
        { IDB_LEVEL_13, 70, 78, 32 },
        { IDB_LEVEL_15, 84, 90, 32 },
        { IDB_LEVEL_20, 112, 120, 32 },
        { IDB_STARS_10, 53, 60, 32 },
        { IDB_STARS_13, 66, 78, 32 },
        { IDB_STARS_15, 80, 90, 32 },
        { IDB_STARS_20, 106, 120, 32 },
        { IDB_SPLASH, 491, 262, 32 },
        { IDB_HISTORY_BANNER, 480, 80, 24 },
        { IDB_WELCOME, 100, 354, 24 },
    };
    const HMODULE module = GetModuleHandleW(nullptr);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.m_id);
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(row.m_id), RT_BITMAP);
        ASSERT_NE(nullptr, found);
        // A bitmap resource starts directly with its BITMAPINFOHEADER, with no file header in
        // front.
        const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(row.m_width, info->biWidth);
        // A negative height marks rows stored top-down, so only the magnitude is compared.
        EXPECT_EQ(row.m_height, std::abs(info->biHeight));
        EXPECT_EQ(row.m_bits, info->biBitCount);
    }
}

// The command images: a list of command ids, and strips with one 32-bit image
// per listed command at each DPI step's two sizes, the same in every module.
TEST_F(ResourceIds, CommandImagesHaveOneImagePerListedCommand)
{
    // The small strips come in 16, 20, 24 and 32 pixels, the large ones in 32, 40, 48 and 64.
    const struct {
        int m_id;
        LONG m_size;
    } strips[] = { { IDB_COMMANDS_16, 16 }, { IDB_COMMANDS_20, 20 }, { IDB_COMMANDS_24, 24 }, { IDB_COMMANDS_32, 32 },
        { IDB_COMMANDS_LARGE_32, 32 }, { IDB_COMMANDS_LARGE_40, 40 }, { IDB_COMMANDS_LARGE_48, 48 },
        { IDB_COMMANDS_LARGE_64, 64 } };
    for (const auto& module : m_modules) {
        SCOPED_TRACE(testing::PrintToString(module.first));
        HRSRC list = FindResourceW(module.second, MAKEINTRESOURCEW(IDR_COMMAND_IMAGES), RT_RCDATA);
        ASSERT_NE(nullptr, list);
        const DWORD bytes = SizeofResource(module.second, list);
        const auto* ids = static_cast<const WORD*>(LockResource(LoadResource(module.second, list)));
        ASSERT_NE(nullptr, ids);
        // Each listed command id takes one WORD, so 80 bytes are 40 commands.
        const LONG count = static_cast<LONG>(bytes / sizeof(WORD));
        EXPECT_GE(count, 40);
        // The first listed command must be ID_SEARCH_UPDATES.
        EXPECT_EQ(ID_SEARCH_UPDATES, ids[0]);
        for (const auto& row : strips) {
            SCOPED_TRACE(row.m_id);
            HRSRC found = FindResourceW(module.second, MAKEINTRESOURCEW(row.m_id), RT_BITMAP);
            ASSERT_NE(nullptr, found);
            const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module.second, found)));
            ASSERT_NE(nullptr, info);
            // One square image per command: 40 commands at 20 pixels need a strip 800 wide.
            EXPECT_EQ(row.m_size * count, info->biWidth);
            EXPECT_EQ(row.m_size, std::abs(info->biHeight));
            EXPECT_EQ(32, info->biBitCount);
        }
    }
}

// The splash is a layered window: its corners are transparent, its face opaque.
TEST_F(ResourceIds, SplashHasAnAlphaChannel)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDB_SPLASH), RT_BITMAP);
    ASSERT_NE(nullptr, found);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(nullptr, info);
    ASSERT_EQ(32, info->biBitCount);
    // Pixel bytes follow the header, four per pixel with alpha in the fourth byte; 32-bit rows
    // need no padding, so a row is width×4 bytes.
    const BYTE* pixels = reinterpret_cast<const BYTE*>(info) + info->biSize;
    const LONG width = info->biWidth;
    const LONG height = std::abs(info->biHeight);
    auto alpha = [&](LONG x, LONG y) { return pixels[(y * width + x) * 4 + 3]; };
    // The two checked corners are opposite each other, so the test holds whether rows are stored
    // top-down or bottom-up; for a 491×262 image the centre is (245, 131).
    EXPECT_EQ(0, alpha(0, 0));
    EXPECT_EQ(0, alpha(width - 1, height - 1));
    EXPECT_EQ(255, alpha(width / 2, height / 2));
}

} // namespace
