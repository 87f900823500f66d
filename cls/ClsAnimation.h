// ClsAnimation: an animation control ("SysAnimate32") that plays a silent AVI clip
// from the resources, usually one of a dialog's, bound by Attach.
#pragma once
#include "cls/ClsCommonControl.h"

class ClsAnimation : public ClsCommonControl
{
  public:
    // The last frame of the clip, for Play.
    static const UINT kLastFrame = 0xFFFF;
    // Repeat without end, for Play.
    static const int kRepeatForever = -1;

    // Opens the AVI resource resourceId of module (ACM_OPEN); shows its first frame.
    bool Open(HINSTANCE module, UINT resourceId) const;
    // Plays frames from..to (0-based; kLastFrame for the end), repeat times or for ever.
    bool Play(UINT from, UINT to, int repeat) const;
    bool Stop() const;
    // Closes the clip; the control shows nothing.
    bool Close() const;
    // ACM_ISPLAYING: true while the clip plays.
    bool IsPlaying() const;
};
