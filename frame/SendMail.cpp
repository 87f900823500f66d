#include "frame/SendMail.h"

void SendFileAsEmail(const char*)
{
    // The mail tool is not handed the file yet; until then the command sends nothing.
}
