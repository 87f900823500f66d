#include "app/Startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    // Nothing may escape the entry; an unexpected failure ends like a failed start.
    try
    {
        return QuilletMain(instance, commandLine, showCommand);
    }
    catch (...)
    {
        return kExitStartupFailed;
    }
}
