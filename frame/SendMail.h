// Sending a log file as an e-mail attachment through the mail tool the program
// carries (mapimail.exe).
#pragma once

// Opens the default mail client's new message with the file at path attached.
void SendFileAsEmail(const char* path);
