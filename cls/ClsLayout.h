// ClsLayoutGroup: a row or a column of controls, spacers and nested groups that
// places its members inside a rectangle, for dialogs whose controls follow the
// window's size. Each member has a minimum size and a weight: the space beyond the
// minimums is shared among the members in proportion to their weights (0 keeps a
// member at its minimum). Across the group's direction a member is aligned in its
// cell, fills it, or keeps a fixed size.
//
// The minimum size of a control is its size when it is added, unless one is given:
// added right after the dialog's creation, that is its template size.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>

enum class ClsLayoutAlign
{
    Start, // left in a column, top in a row
    Centre,
    End, // right in a column, bottom in a row
    Fill,
};

// How a member sits in its group.
struct ClsLayoutCell
{
    ClsLayoutCell() = default;
    explicit ClsLayoutCell(int weight, ClsLayoutAlign align = ClsLayoutAlign::Fill, int fixedCross = 0)
        : weight(weight), align(align), fixedCross(fixedCross)
    {
    }

    int weight = 0;
    ClsLayoutAlign align = ClsLayoutAlign::Fill;
    int fixedCross = 0; // size across the group's direction; 0: from the alignment
};

class ClsLayoutGroup
{
  public:
    enum Direction
    {
        Horizontal,
        Vertical,
    };

    explicit ClsLayoutGroup(Direction direction = Vertical);
    ~ClsLayoutGroup();
    ClsLayoutGroup(ClsLayoutGroup&&) noexcept;
    ClsLayoutGroup& operator=(ClsLayoutGroup&&) noexcept;
    ClsLayoutGroup(const ClsLayoutGroup&) = delete;
    ClsLayoutGroup& operator=(const ClsLayoutGroup&) = delete;

    void SetMargins(int left, int top, int right, int bottom);
    void SetSpacing(int spacing);

    // false, with nothing added, when the control does not exist.
    bool AddControl(HWND control, const ClsLayoutCell& cell = ClsLayoutCell());
    bool AddControl(HWND control, SIZE minimum, const ClsLayoutCell& cell = ClsLayoutCell());
    // Empty room of at least minimum pixels along the group's direction.
    void AddSpacer(int weight, int minimum = 0);
    // The nested group is owned by this one and lives as long as it does.
    ClsLayoutGroup& AddGroup(Direction direction, const ClsLayoutCell& cell = ClsLayoutCell());
    // Changes how a nested group sits in this one; false when it is not a member.
    bool SetCell(const ClsLayoutGroup& group, const ClsLayoutCell& cell);
    void Clear();
    bool IsEmpty() const { return m_members.empty(); }

    SIZE GetMinSize() const;

    // Where each control goes for the rectangle. A drop-down combo box's cell holds
    // its edit part; height is the window's height, which includes the list.
    struct Placement
    {
        HWND window;
        RECT cell;
        int height;
    };
    void Arrange(const RECT& rect, std::vector<Placement>* placements) const;
    // Moves every control of the tree in one deferred window position pass.
    void Apply(const RECT& rect) const;

  private:
    struct Member
    {
        HWND control = nullptr;
        std::unique_ptr<ClsLayoutGroup> group;
        SIZE minimum = {0, 0};
        int droppedHeight = 0; // a drop-down combo box's height with its list
        ClsLayoutCell cell;
    };
    SIZE MemberMinSize(const Member& member) const;
    int Along(SIZE size) const;
    int Across(SIZE size) const;

    Direction m_direction;
    RECT m_margins = {0, 0, 0, 0};
    int m_spacing = 0;
    std::vector<Member> m_members;
};
