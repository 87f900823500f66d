// The recent-files popup, rebuilt from the entries after every change so that the
// digit (the mnemonic) and the command id always follow the position.
#include "cls/ClsMRU.h"
#include <string>

namespace
{
const char kEmptyText[] = "<Empty>";

// "&n path", with the path's own ampersands doubled so they show as written
// instead of becoming mnemonics.
std::string EntryText(int position, const std::string& path)
{
    std::string text = "&" + std::to_string(position) + " ";
    for (char c : path)
    {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}
} // namespace

void ClsMRU::RebuildMenu()
{
    if (m_menu.GetHandle() == nullptr && !m_menu.CreatePopup())
        return;
    HMENU menu = m_menu.GetHandle();
    while (::GetMenuItemCount(menu) > 0)
    {
        if (!::DeleteMenu(menu, 0, MF_BYPOSITION))
            break;
    }
    if (m_entries.empty())
    {
        UINT empty = m_firstCommand + static_cast<UINT>(m_capacity);
        ::AppendMenuA(menu, MF_STRING | MF_GRAYED, empty, kEmptyText);
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        std::string text = EntryText(static_cast<int>(i), m_entries[i]);
        ::AppendMenuA(menu, MF_STRING, m_firstCommand + static_cast<UINT>(i), text.c_str());
    }
    // The recent files always show in the XP style; this also converts the new items.
    m_menu.SetPlainStyle(false);
}
