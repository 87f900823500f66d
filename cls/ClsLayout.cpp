/*
 * Arranges child windows in nested rows and columns. A group's members are controls, spacers
 * (neither control nor group) or further groups that it owns. GetMinSize sums the minimum sizes
 * from the innermost groups outwards; Arrange then divides a rectangle from the outside in and
 * appends a placement for each control. Apply runs Arrange and moves the windows, so the rectangle
 * must be in the client coordinates of the controls' parent.
 */
#include "cls/ClsLayout.h"
#include <algorithm>
#include <cstring>

namespace
{
int Width(const RECT& rect)
{
    return static_cast<int>(rect.right - rect.left);
}

int Height(const RECT& rect)
{
    return static_cast<int>(rect.bottom - rect.top);
}

bool IsDropDownComboBox(HWND control)
{
    char name[32] = {};
    ::GetClassNameA(control, name, sizeof(name));
    if (_stricmp(name, "ComboBox") != 0)
        return false;
    // The combo box type is a two-bit value, not a set of flags: CBS_DROPDOWNLIST (3) contains the
    // bit of CBS_SIMPLE (1), so the bits are compared as a whole.
    return (::GetWindowLongPtrA(control, GWL_STYLE) & 3) != CBS_SIMPLE;
}
} // namespace

ClsLayoutGroup::ClsLayoutGroup(Direction direction) : m_direction(direction) {}
ClsLayoutGroup::~ClsLayoutGroup() = default;
ClsLayoutGroup::ClsLayoutGroup(ClsLayoutGroup&&) noexcept = default;
ClsLayoutGroup& ClsLayoutGroup::operator=(ClsLayoutGroup&&) noexcept = default;

void ClsLayoutGroup::SetMargins(int left, int top, int right, int bottom)
{
    m_margins = {left, top, right, bottom};
}

void ClsLayoutGroup::SetSpacing(int spacing)
{
    m_spacing = spacing;
}

bool ClsLayoutGroup::AddControl(HWND control, const ClsLayoutCell& cell)
{
    // The control's present size becomes its minimum, so it should have its smallest useful size
    // when it is added. Later resizing does not change that minimum.
    RECT rect = {};
    if (control == nullptr || !::GetWindowRect(control, &rect))
        return false;
    return AddControl(control, SIZE{Width(rect), Height(rect)}, cell);
}

bool ClsLayoutGroup::AddControl(HWND control, SIZE minimum, const ClsLayoutCell& cell)
{
    if (control == nullptr || !::IsWindow(control))
        return false;
    Member member;
    member.control = control;
    member.minimum = minimum;
    member.cell = cell;
    // A drop-down combo box reports the height of its edit part, but is sized with
    // the height of its open list: that is kept, or the list would shrink to nothing.
    RECT dropped = {};
    if (IsDropDownComboBox(control) &&
        ::SendMessageA(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)) != 0)
        member.droppedHeight = Height(dropped);
    m_members.push_back(std::move(member));
    return true;
}

void ClsLayoutGroup::AddSpacer(int weight, int minimum)
{
    Member member;
    member.cell.weight = weight;
    // The minimum counts along the group's direction alone; with 0 across, a spacer cannot make
    // the group thicker.
    member.minimum = m_direction == Horizontal ? SIZE{minimum, 0} : SIZE{0, minimum};
    m_members.push_back(std::move(member));
}

ClsLayoutGroup& ClsLayoutGroup::AddGroup(Direction direction, const ClsLayoutCell& cell)
{
    Member member;
    member.group = std::make_unique<ClsLayoutGroup>(direction);
    member.cell = cell;
    // The group lives on the heap, so the reference stays valid while more members are added and
    // m_members grows. Clear destroys the group and ends that.
    ClsLayoutGroup& group = *member.group;
    m_members.push_back(std::move(member));
    return group;
}

bool ClsLayoutGroup::SetCell(const ClsLayoutGroup& group, const ClsLayoutCell& cell)
{
    // Looks among the direct members, by address; a group nested deeper has to be changed through
    // its own parent.
    for (Member& member : m_members)
    {
        if (member.group.get() == &group)
        {
            member.cell = cell;
            return true;
        }
    }
    return false;
}

void ClsLayoutGroup::Clear()
{
    m_members.clear();
}

int ClsLayoutGroup::Along(SIZE size) const
{
    return static_cast<int>(m_direction == Horizontal ? size.cx : size.cy);
}

int ClsLayoutGroup::Across(SIZE size) const
{
    return static_cast<int>(m_direction == Horizontal ? size.cy : size.cx);
}

SIZE ClsLayoutGroup::MemberMinSize(const Member& member) const
{
    SIZE size = member.group ? member.group->GetMinSize() : member.minimum;
    // A fixed cross size replaces the member's own, even when it is smaller than what a nested
    // group asks for.
    if (member.cell.fixedCross > 0)
        (m_direction == Horizontal ? size.cy : size.cx) = member.cell.fixedCross;
    return size;
}

SIZE ClsLayoutGroup::GetMinSize() const
{
    int along = 0;
    int across = 0;
    for (const Member& member : m_members)
    {
        const SIZE size = MemberMinSize(member);
        along += Along(size);
        across = std::max(across, Across(size));
    }
    // Spacing lies between members, not at the ends. A row of 80 x 20 and 60 x 30 with spacing 5
    // and margins of 10 needs 80 + 60 + 5 + 20 = 165 by 30 + 20 = 50.
    if (!m_members.empty())
        along += m_spacing * static_cast<int>(m_members.size() - 1);
    const int width = static_cast<int>(m_margins.left + m_margins.right);
    const int height = static_cast<int>(m_margins.top + m_margins.bottom);
    return m_direction == Horizontal ? SIZE{along + width, across + height}
                                     : SIZE{across + width, along + height};
}

void ClsLayoutGroup::Arrange(const RECT& rect, std::vector<Placement>* placements) const
{
    const RECT inner = {rect.left + m_margins.left, rect.top + m_margins.top, rect.right - m_margins.right,
                        rect.bottom - m_margins.bottom};
    const bool horizontal = m_direction == Horizontal;
    const int start = static_cast<int>(horizontal ? inner.left : inner.top);
    const int crossStart = static_cast<int>(horizontal ? inner.top : inner.left);
    const int room = horizontal ? Width(inner) : Height(inner);
    const int crossRoom = std::max(horizontal ? Height(inner) : Width(inner), 0);

    const SIZE minimum = GetMinSize();
    // GetMinSize includes the margins but room does not, so they come off again before the two are
    // compared. The spacing stays in.
    const int minAlong = horizontal ? static_cast<int>(minimum.cx - m_margins.left - m_margins.right)
                                    : static_cast<int>(minimum.cy - m_margins.top - m_margins.bottom);
    // Below the minimum every member keeps its minimum and the group runs over its end.
    const long long extra = std::max(room - minAlong, 0);
    // 64 bits, because extra times the running weight can exceed an int. Negative weights count as
    // 0.
    long long totalWeight = 0;
    for (const Member& member : m_members)
        totalWeight += std::max(member.cell.weight, 0);

    int position = start;
    long long weightSoFar = 0;
    long long givenSoFar = 0;
    for (const Member& member : m_members)
    {
        const SIZE size = MemberMinSize(member);
        int along = Along(size);
        if (totalWeight > 0 && member.cell.weight > 0)
        {
            // Shares taken from the running total, so the remainders add up to the
            // extra space exactly.
            weightSoFar += member.cell.weight;
            // With 10 pixels extra and three members of weight 1, given runs 3, 6, 10, and the
            // members get 3, 3 and 4.
            const long long given = extra * weightSoFar / totalWeight;
            along += static_cast<int>(given - givenSoFar);
            givenSoFar = given;
        }
        const int minAcross = Across(size);
        int across = minAcross;
        int offset = 0;
        // Fill stretches a member but never below its minimum, and a fixed cross size switches it
        // off, leaving the member at the start. Centre and End keep the size and shift it: 20 in a
        // room of 50 is offset by 15 or 30. An offset is never negative, so a member that is too
        // large runs over the far side.
        if (member.cell.fixedCross <= 0 && member.cell.align == ClsLayoutAlign::Fill)
            across = std::max(crossRoom, minAcross);
        else if (member.cell.align == ClsLayoutAlign::Centre)
            offset = std::max((crossRoom - across) / 2, 0);
        else if (member.cell.align == ClsLayoutAlign::End)
            offset = std::max(crossRoom - across, 0);

        RECT cell = {};
        if (horizontal)
            cell = {position, crossStart + offset, position + along, crossStart + offset + across};
        else
            cell = {crossStart + offset, position, crossStart + offset + across, position + along};
        if (member.group)
            member.group->Arrange(cell, placements);
        else if (member.control != nullptr)
            placements->push_back({member.control, cell, std::max(Height(cell), member.droppedHeight)});
        // Spacers add no placement but still move the position on, which is how they leave their
        // gap.
        position += along + m_spacing;
    }
}

void ClsLayoutGroup::Apply(const RECT& rect) const
{
    std::vector<Placement> placements;
    Arrange(rect, &placements);
    if (placements.empty())
        return;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // Moving the windows in one batch avoids showing half-finished layouts. The flags keep the
    // z-order, which is also the tab order in a dialog, and the active window.
    HDWP positions = ::BeginDeferWindowPos(static_cast<int>(placements.size()));
    for (const Placement& p : placements)
    {
        if (positions == nullptr)
            break;
        // The call may return a different handle, so the newest one is carried on. Null means the
        // batch has failed, and the loop must stop using it.
        positions = ::DeferWindowPos(positions, p.window, nullptr, p.cell.left, p.cell.top, Width(p.cell),
                                     p.height, flags);
    }
    if (positions != nullptr)
    {
        ::EndDeferWindowPos(positions);
        return;
    }
    // The deferred pass failed (low on memory) and is gone: the controls still move,
    // one by one.
    for (const Placement& p : placements)
        ::SetWindowPos(p.window, nullptr, p.cell.left, p.cell.top, Width(p.cell), p.height, flags);
}
