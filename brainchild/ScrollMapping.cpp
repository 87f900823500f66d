/*
 * The constructor chooses once between direct and scaled positions; Setting then turns a first
 * value into a position and FirstAt turns a position back. Both clamp to LastFirst. Scaled
 * positions are coarser than the values: with 4,294,967,296 lines one position stands for about
 * four, so a round trip may return a slightly smaller value.
 */
#include "brainchild/ScrollMapping.h"

ScrollMapping::ScrollMapping(uint64_t total, uint64_t page)
    : m_total(total), m_page(page), m_scaled(total > kDirectLimit)
{
    if (m_scaled)
    {
        // The thumb keeps its share of the track, but never shrinks to nothing.
        const long double share = static_cast<long double>(page) / static_cast<long double>(total);
        // Fifty lines of 4,000,000,000,000 come to about 0.013 here, which becomes a page of 1.
        const long double scaled = share * kScaledRange;
        m_scaledPage = scaled < 1 ? 1u : static_cast<uint32_t>(scaled);
    }
}

int32_t ScrollMapping::LastPosition() const
{
    // Windows stops the thumb at nMax - nPage + 1.
    return static_cast<int32_t>(kScaledRange - static_cast<int32_t>(m_scaledPage) + 1);
}

ScrollBarSetting ScrollMapping::Setting(uint64_t first) const
{
    ScrollBarSetting setting;
    if (first > LastFirst())
        first = LastFirst();
    if (!m_scaled)
    {
        // The maximum is inclusive: 100 lines give 99.
        setting.maximum = m_total > 0 ? static_cast<int32_t>(m_total - 1) : 0;
        setting.page = static_cast<uint32_t>(m_page > kDirectLimit ? kDirectLimit : m_page);
        setting.position = static_cast<int32_t>(first);
        return setting;
    }
    setting.maximum = kScaledRange;
    setting.page = m_scaledPage;
    // Sets the end exactly, where the truncating division might fall short, and also keeps a
    // LastFirst of 0 from becoming the divisor.
    if (first == LastFirst())
        setting.position = LastPosition();
    else
        setting.position = static_cast<int32_t>(static_cast<long double>(first) * LastPosition() /
                                                static_cast<long double>(LastFirst()));
    return setting;
}

uint64_t ScrollMapping::FirstAt(int32_t position) const
{
    if (position <= 0)
        return 0;
    if (!m_scaled)
    {
        const uint64_t first = static_cast<uint64_t>(position);
        return first > LastFirst() ? LastFirst() : first;
    }
    if (position >= LastPosition())
        return LastFirst();
    const long double first =
        static_cast<long double>(position) * static_cast<long double>(LastFirst()) / LastPosition();
    const uint64_t result = static_cast<uint64_t>(first);
    return result > LastFirst() ? LastFirst() : result;
}
