// Sending a log file as an e-mail attachment through the mail tool the program
// carries (mapimail.exe).
#pragma once

// Opens the default mail client's new message with the file at path attached: writes
// the tool into the temporary folder and starts it hidden with the path in quotes.
// Reports nothing; the tool tells the user itself when no mail client is set up.
void SendFileAsEmail(const char* path);
