/*
 * Builds the main window's ribbon layout as a kit::RibbonTable, answers the text for every tab,
 * group, label, menu entry and command id it uses, and draws flat single-colour images for the
 * commands. MainRibbonTable assembles tabs from the small item helpers, reusing AddGeneral,
 * Buttons and Filters across tabs. Text is the lookup a ribbon is given for its strings. ImageIds,
 * ImageColour and Strip feed LoadImages, which draws a small and a large strip in ImageIds order
 * and passes the same id list to CommandImages::Set with them, so each square's position matches
 * its id's position in that list.
 */
#include "DemoRibbon.h"

#include <map>

using kit::RibbonGroup;
using kit::RibbonItem;
using kit::RibbonItemKind;
using kit::RibbonMenuItem;
using kit::RibbonTab;

namespace demo {
namespace {

    // Both helpers build a button with no menu and a zero third field; the last flag is the only
    // difference, true for a large button.
    RibbonItem Button(UINT id) { return RibbonItem { RibbonItemKind::Button, id, 0, {}, false }; }
    RibbonItem Large(UINT id) { return RibbonItem { RibbonItemKind::Button, id, 0, {}, true }; }

    // Items are appended in the order of ids, so the group shows them left to right in that order.
    RibbonGroup Buttons(UINT caption, std::initializer_list<UINT> ids)
    {
        RibbonGroup group { caption, {} };
        for (UINT id : ids)
            group.items.push_back(Button(id));
        return group;
    }

    // Without a menu argument the pop-up carries an empty menu, as the column pop-up does.
    RibbonItem Popup(UINT id, std::vector<RibbonMenuItem> menu = {})
    {
        return RibbonItem { RibbonItemKind::Popup, id, 0, std::move(menu), false };
    }

    // Display filter items with their own caption strings.
    std::vector<RibbonMenuItem> Filters(bool notInstalled)
    {
        // Each entry pairs a command id with the id of its caption in Text (233 is "Current
        // programs") and leaves the third field empty.
        std::vector<RibbonMenuItem> items {
            { 32803, 233, L"" },
            { 32804, 235, L"" },
            { 32805, 237, L"" },
            { 32806, 239, L"" },
            { 32810, 241, L"" },
            { 32811, 243, L"" },
        };
        // Only the import tab passes true, so only its filter menu has the seventh, not-installed
        // entry.
        if (notInstalled)
            items.push_back({ 32812, 246, L"" });
        return items;
    }

    // Shared by three tabs: the start and programs tabs take these groups first, while the import
    // tab adds them after its imported-lists group.
    void AddGeneral(RibbonTab& tab)
    {
        tab.groups.push_back(RibbonGroup { 5020, { Large(32779), Button(32781), Button(32780), Button(32784) } });
        // A label followed by an edit field; only the edit id appears in ImageIds, so the label
        // has no image.
        tab.groups.push_back(RibbonGroup { 5038,
            { RibbonItem { RibbonItemKind::Label, 260, 0, {}, false },
                RibbonItem { RibbonItemKind::Edit, 32795, 150, {}, false } } });
    }

} // namespace

kit::RibbonTable MainRibbonTable()
{
    kit::RibbonTable table;
    RibbonTab start { 5000, {} };
    AddGeneral(start);
    start.groups.push_back(Buttons(5026, { 32775, 32840 }));

    RibbonTab programs { 5004, {} };
    AddGeneral(programs);
    programs.groups.push_back(RibbonGroup { 5031, { Large(32808), Button(32843), Button(32842) } });
    programs.groups.push_back(RibbonGroup { 5021,
        { Large(32790), Button(32952), Button(32791), Button(32809), Button(32793), Button(32786), Button(32933) } });
    // The filter pop-up here omits the not-installed entry, unlike the import tab's.
    programs.groups.push_back(RibbonGroup { 5034, { Popup(32879), Popup(32839, Filters(false)) } });
    programs.groups.push_back(Buttons(5026, { 32775, 32840 }));

    RibbonTab import { 5005, {} };
    import.groups.push_back(RibbonGroup { 5037, { Large(32785), Popup(32794), Button(32787), Button(32788) } });
    AddGeneral(import);
    import.groups.push_back(RibbonGroup { 5021,
        { Button(32790),
            Button(32952),
            Button(32791),
            Button(32809),
            Button(32793),
            Button(32933) } });
    import.groups.push_back(RibbonGroup { 5034, { Popup(32879), Popup(32839, Filters(true)) } });
    import.groups.push_back(Buttons(5026, { 32775, 32840 }));

    RibbonTab cleaner { 5007, {} };
    cleaner.groups.push_back(RibbonGroup { 5040, { Large(32947) } });
    cleaner.groups.push_back(RibbonGroup { 5041, { Large(32948), Large(32949), Large(32950) } });

    RibbonTab help { 5002, {} };
    help.groups.push_back(RibbonGroup { 5023, { Large(32782), Large(32834), Large(57664) } });

    // The order here fixes the tab indices: 0 start, 1 programs, 2 import, 3 cleaner, 4 help.
    table.tabs = { start, programs, import, cleaner, help };
    table.systemButton = kit::RibbonSystemButton { 5010, { 32775, 57665, 32778 }, 32778 };
    // The all-zero entry sits between the two customise items and the minimise item.
    table.contextMenu = kit::RibbonContextMenu { 657, 658,
        { { 9607, 659, L"" }, { 35001, 660, L"" }, { 0, 0, L"" }, { 9608, 661, L"" } } };
    return table;
}

std::vector<UINT> ImageIds()
{
    // Holds every item id of the table except the label 260, each once, in the order the tabs
    // first use them, then the system button's extra ids; both strips are drawn in this order.
    return { 32779, 32781, 32780, 32784, 32795, 32775, 32840, 32808, 32843, 32842, 32790, 32952, 32791, 32809, 32793,
        32786, 32933, 32879, 32839, 32785, 32794, 32787, 32788, 32947, 32948, 32949, 32950, 32782, 32834, 57664, 57665,
        32778 };
}

// Each channel is derived from the id and kept in 20..219. For 32786: red 32786*37 mod 200 = 82,
// plus 20 gives 102; green 126+20 = 146; blue 58+20 = 78.
COLORREF ImageColour(UINT id) { return RGB((id * 37) % 200 + 20, (id * 91) % 200 + 20, (id * 53) % 200 + 20); }

namespace {

    // A strip of square images of one colour each, for the image ids.
    HBITMAP Strip(int size, const std::vector<UINT>& ids)
    {
        BITMAPINFO info {};
        const int width = size * static_cast<int>(ids.size());
        // A negative height makes the bitmap top-down, so row y starts at pixels[y * width]; 32
        // bits with BI_RGB gives one DWORD per pixel.
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* bits = nullptr;
        HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* pixels = static_cast<DWORD*>(bits);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < width; ++x) {
                // x / size picks the square: with size 16, x from 16 to 31 takes ids[1]'s colour.
                COLORREF colour = ImageColour(ids[static_cast<size_t>(x / size)]);
                // A COLORREF keeps red in its low byte, but a 32-bit pixel DWORD reads 0xAARRGGBB,
                // so the channels are shifted into place with alpha fully opaque.
                pixels[y * width + x] = 0xFF000000u | (static_cast<DWORD>(GetRValue(colour)) << 16)
                    | (static_cast<DWORD>(GetGValue(colour)) << 8) | GetBValue(colour);
            }
        }
        return strip;
    }

} // namespace

bool LoadImages(kit::CommandImages& images, int dpi)
{
    // The two sizes come from the dpi, so the squares are redrawn at a new size for each dpi
    // asked.
    HBITMAP small = Strip(kit::CommandImages::SmallSizeFor(dpi), ImageIds());
    HBITMAP large = Strip(kit::CommandImages::LargeSizeFor(dpi), ImageIds());
    bool loaded = images.Set(small, large, ImageIds());
    // Both strips are deleted here whether or not Set succeeded.
    DeleteObject(small);
    DeleteObject(large);
    return loaded;
}

std::wstring Text(UINT id)
{
    // Static, so the map is built once and reused. Command texts read tooltip, newline, caption;
    // 5010's tooltip part is empty, while 57664 and 32795 have no newline at all.
    static const std::map<UINT, std::wstring> texts {
        { 5000, L"&Start page" },
        { 5004, L"&Programs" },
        { 5005, L"&Import" },
        { 5007, L"&Cleaner" },
        { 5002, L"&Help" },
        { 5020, L"General" },
        { 5038, L"Search" },
        { 5026, L"Options" },
        { 5031, L"Support" },
        { 5021, L"Programs" },
        { 5034, L"List" },
        { 5037, L"Imported lists" },
        { 5040, L"General" },
        { 5041, L"Unreferenced entries" },
        { 5023, L"Help" },
        { 260, L"Search for software:" },
        { 5010, L"\n&File" },
        { 233, L"Current programs" },
        { 235, L"Outdated programs" },
        { 237, L"Unknown programs" },
        { 239, L"Ignored programs" },
        { 241, L"Programs with an unknown version" },
        { 243, L"System programs" },
        { 246, L"Programs that are not installed" },
        { 32779, L"Scans your computer for installed programs and possible updates\n&Search for updates" },
        { 32780, L"Stops the search for updates\n&Stop" },
        { 32781, L"Checks for news\nRefresh news" },
        { 32784, L"Shows the history of installed programs\nHistory" },
        { 32775, L"Opens the Quellbrook settings\nSettings" },
        { 32840, L"Increases the font for the visually impaired.\nLarge font" },
        { 32808, L"Uninstalls the selected program.\n&Uninstall" },
        { 32843, L"Changes the current installation of the program.\nChange" },
        { 32842, L"Repairs the current installation of the program.\nRepair" },
        { 32790, L"Brings you to the download page\nDownload" },
        { 32952, L"Directly downloads the version.\nDirect download" },
        { 32791, L"Brings you to the purchase page\nPurchase" },
        { 32809, L"Displays additional information about a program or an update.\nMore Information" },
        { 32793, L"Displays news about program\nNews" },
        { 32786, L"Exports all or a part of the program in a file.\nExport" },
        { 32933, L"Refreshes the view in the program list.\nRefresh" },
        { 32879, L"Shows or hides the table columns\nColumns" },
        { 32839, L"Opens the filter settings.\nDisplay filter" },
        { 32785, L"Imports a file into Quellbrook.\nImport" },
        { 32794, L"Changes views of imported program lists\nChange import views" },
        { 32787, L"Closes an imported list.\nClose" },
        { 32788, L"Enables the downloading of predefined program lists.\nDownload Quellbrook Packs" },
        { 32947,
            L"Initializes the search for unreferenced entries in the registry database.\nSearch for unreferenced "
            L"entries" },
        { 32948, L"Opens the entry in the registry editor\nOpen in RegEdit" },
        { 32949, L"Saves the entry to a file\nCreate backup" },
        { 32950, L"Removes the entries\nRemove" },
        { 32782, L"Displays the terms of privacy\nTerms of privacy" },
        { 32834, L"Displays help topics.\nHelp topics" },
        { 57664, L"About Quellbrook" },
        { 32795, L"Searches for programs on the Quellbrook website" },
        { 57665, L"Closes the window and runs Quellbrook in the background\nClose window" },
        { 32778, L"Exit Quellbrook\nExit" },
        { 657, L"Add to Quick Access Toolbar" },
        { 658, L"Remove from Quick Access Toolbar" },
        { 659, L"Customize Quick Access Toolbar..." },
        { 660, L"Customize..." },
        { 661, L"Minimize the Ribbon" },
    };
    // An unknown id gives an empty string rather than failing.
    auto it = texts.find(id);
    return it == texts.end() ? std::wstring() : it->second;
}

} // namespace demo
