/*
 * Drives the system's animation control with one ACM_ message per call, each answer turned into a
 * bool.
 */
#include "cls/ClsAnimation.h"

bool ClsAnimation::Open(HINSTANCE module, UINT resourceId) const
{
    return SendMessage(ACM_OPENA, reinterpret_cast<WPARAM>(module),
                       reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(resourceId))) != FALSE;
}

bool ClsAnimation::Play(UINT from, UINT to, int repeat) const
{
    // MAKELPARAM keeps 16 bits of each frame, so kLastFrame fills the high word.
    return SendMessage(ACM_PLAY, static_cast<WPARAM>(repeat), MAKELPARAM(from, to)) != FALSE;
}

bool ClsAnimation::Stop() const
{
    return SendMessage(ACM_STOP) != FALSE;
}

bool ClsAnimation::Close() const
{
    return SendMessage(ACM_OPENA) != FALSE;
}

bool ClsAnimation::IsPlaying() const
{
    return SendMessage(ACM_ISPLAYING) != FALSE;
}
