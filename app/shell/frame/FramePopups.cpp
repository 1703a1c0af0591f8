/*
 * Builds the frame's notification popups. The item helpers lay out fixed rectangles. CreateWith
 * loads the icons into the popup's members, fills the items' images and creates the window with
 * fade and transparency. CreateResult and CreateNewVersion choose the texts, the show time and,
 * for the new-version popup, an optional offset; both return null when the window cannot be made.
 */
#include "shell/frame/FramePopups.h"

#include "kit/app/ResourceChain.h"
#include "res/resource.h"

namespace {

const int kIconSize = 32;
const int kCloseSize = 16;

kit::PopupItem Item(kit::PopupItem::Kind kind, RECT rect, const std::wstring& text = std::wstring(), int id = 0)
{
    kit::PopupItem item;
    item.kind = kind;
    item.rect = rect;
    item.text = text;
    item.id = id;
    return item;
}

} // namespace

std::vector<kit::PopupItem> ResultPopupItems(
    const std::wstring& caption, const std::wstring& text, const std::wstring& link)
{
    using Kind = kit::PopupItem::Kind;
    // The icon rectangle is 32 wide (7 to 39), matching kIconSize, and the close button is 16 wide
    // (367 to 383), matching kCloseSize.
    return {
        Item(Kind::Caption, { 46, 16, 366, 37 }, caption),
        Item(Kind::Text, { 46, 30, 366, 51 }, text),
        Item(Kind::Hyperlink, { 46, 51, 366, 72 }, link, kPopupMoreInfoId),
        Item(Kind::Icon, { 7, 14, 39, 46 }),
        Item(Kind::CloseButton, { 367, 14, 383, 30 }, std::wstring(), kPopupCloseId),
    };
}

std::vector<kit::PopupItem> NewVersionPopupItems(const std::wstring& caption, const std::wstring& link)
{
    using Kind = kit::PopupItem::Kind;
    // With no text line, the link sits directly under the caption, from 37 to 58.
    return {
        Item(Kind::Caption, { 46, 16, 366, 37 }, caption),
        Item(Kind::Hyperlink, { 46, 37, 366, 58 }, link, kPopupInstallId),
        Item(Kind::Icon, { 7, 14, 39, 46 }),
        Item(Kind::CloseButton, { 367, 14, 383, 30 }, std::wstring(), kPopupNewVersionCloseId),
    };
}

bool CFramePopup::CreateWith(HWND owner, std::vector<kit::PopupItem> items)
{
    // The icons are kept in the popup's members; the items receive only their handles through
    // Get().
    m_icon = kit::ResourceChain::Icon(IDI_POPUP, kIconSize, kIconSize);
    m_closeNormal = kit::ResourceChain::Icon(IDI_CLOSE_NORMAL, kCloseSize, kCloseSize);
    m_closeHot = kit::ResourceChain::Icon(IDI_CLOSE_HOT, kCloseSize, kCloseSize);
    m_closePressed = kit::ResourceChain::Icon(IDI_CLOSE_PRESSED, kCloseSize, kCloseSize);
    for (kit::PopupItem& item : items) {
        // Icon items get only a normal image; close buttons get the normal, hot and pressed
        // images, in that order.
        if (item.kind == kit::PopupItem::Kind::Icon)
            item.images.normal = m_icon.Get();
        else if (item.kind == kit::PopupItem::Kind::CloseButton)
            item.images = { m_closeNormal.Get(), m_closeHot.Get(), m_closePressed.Get() };
    }
    // Images are filled in before Create, which takes the items by move; fade time and
    // transparency are set only after it succeeds.
    if (!Create(owner, kPopupSize, std::move(items)))
        return false;
    SetFadeTime(kPopupFadeMs);
    SetTransparency(kPopupTransparency);
    return true;
}

std::unique_ptr<CFramePopup> CFramePopup::CreateResult(HWND owner, const std::wstring& text)
{
    std::unique_ptr<CFramePopup> popup(new CFramePopup);
    const std::wstring product = kit::ResourceChain::String(IDS_PRODUCT_NAME);
    // On failure the new popup is destroyed with its unique_ptr and null is returned.
    if (!popup->CreateWith(owner, ResultPopupItems(product, text, kit::ResourceChain::String(IDS_POPUP_MORE_INFO))))
        return nullptr;
    popup->SetShowTime(kResultPopupShowMs);
    return popup;
}

std::unique_ptr<CFramePopup> CFramePopup::CreateNewVersion(HWND owner, bool raise)
{
    std::unique_ptr<CFramePopup> popup(new CFramePopup);
    if (!popup->CreateWith(owner,
            NewVersionPopupItems(
                kit::ResourceChain::String(IDS_POPUP_NEW_VERSION), kit::ResourceChain::String(IDS_POPUP_INSTALL_NOW))))
        return nullptr;
    // It stays until it is closed or its link is used.
    popup->SetShowTime(0);
    // The popup is moved by kPopupStackOffset only when raise is set.
    if (raise)
        popup->SetOffset(kPopupStackOffset);
    return popup;
}
