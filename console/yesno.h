// The one way a Y/N question is answered.
#pragma once

// Discards type-ahead, waits for one key and echoes its character at the
// cursor; 0 for a key without a character.
char FlushAndReadChar();
// Waits at the cursor for Y or N (either case) and returns it in capitals;
// any other key beeps and the answer place is used again.
char AskYesNo();
