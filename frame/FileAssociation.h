// Registering the program with the shell for ".log" files.
#pragma once

// Writes the "open with" command of the program always, and with associate the
// ".log" association to the program's own file type and the per-user choice.
// Registry failures are skipped silently. Gives true when the shell was told that
// associations changed (the per-user choice pointed elsewhere before).
bool RegisterLogExtension(bool associate);
