/*
 * Shows the last screen of a program that ends in error. The handler takes the exit code, looks up
 * its low byte in the message table and prints the result under the current edition's name, with
 * the error's address when there is one. It then holds the screen until a key is pressed. The
 * address is cleared only at the end, after it has been printed.
 */
#include "console/fatal.h"

#include <string>

#include "console/edition.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "pc/pc.h"

// Searched by Code and not by position, so gaps such as 36 to 79 need no filler rows. The array
// size must follow the number of rows: too small does not compile, too large adds empty rows.
const std::array<ErrorMessageRow, 71> ErrorMessageTable = {{
    {0, "PREMATURE PROGRAM TERMINATION"},
    {1, "INVALID DOS FUNCTION NUMBER"},
    {2, "FILE NOT FOUND"},
    {3, "PATH NOT FOUND"},
    {4, "TOO MANY OPEN FILES (CONFIG.SYS)"},
    {5, "FILE ACCESS DENIED"},
    {6, "INVALID FILE HANDLE"},
    {7, "INVALID MEMORY CONTROL BLOCKS"},
    {8, "NOT ENOUGH MEMORY"},
    {9, "INVALID MEMORY BLOCK ADDRESS"},
    {10, "INVALID \"SET\" IN ENVIRONMENT"},
    {11, "INVALID FORMAT"},
    {12, "INVALID FILE ACCESS CODES"},
    {13, "INVALID DATA"},
    {14, "THIS ERROR CODE RESERVED BY DOS"},
    {15, "INVALID DRIVE NUMBER"},
    {16, "CANNOT REMOVE CURRENT DIRECTORY"},
    {17, "CANNOT RENAME ACROSS DRIVES"},
    {18, "NO FURTHER FILES TO FIND"},
    {19, "DISK WRITE PROTECTED"},
    {20, "UNKNOWN UNIT ID"},
    {21, "DISK DRIVE NOT READY"},
    {22, "COMMAND NOT DEFINED"},
    {23, "DISK DATA ERROR"},
    {24, "BAD REQUEST STRUCTURE LENGTH"},
    {25, "DISK SEEK ERROR"},
    {26, "UNKNOWN DISK MEDIA TYPE"},
    {27, "DISK SECTOR NOT FOUND"},
    {28, "PRINTER OUT OF PAPER"},
    {29, "WRITE ERROR"},
    {30, "READ ERROR"},
    {31, "GENERAL FAILURE"},
    {32, "FILE SHARING VIOLATION"},
    {33, "FILE LOCKING VIOLATION"},
    {34, "IMPROPER DISK CHANGE"},
    {35, "NO FCB AVAILABLE"},
    {80, "FILE ALREADY EXISTS"},
    {81, "THIS ERROR RESERVED BY DOS"},
    {82, "CANNOT MAKE"},
    {83, "CRITICAL-ERROR INTERRUPT FAILURE"},
    {100, "DISK READ ERROR"},
    {101, "DISK WRITE ERROR (IS DISK FULL?)"},
    {102, "FILE NOT ASSIGNED"},
    {103, "FILE NOT OPEN"},
    {104, "FILE NOT OPEN FOR INPUT"},
    {105, "FILE NOT OPEN FOR OUTPUT"},
    {106, "INVALID NUMERIC FORMAT"},
    {150, "DISK IS WRITE PROTECTED"},
    {151, "UNKNOWN UNIT"},
    {152, "DRIVE NOT READY"},
    {153, "UNKNOWN COMMAND"},
    {154, "CRC ERROR IN DATA (BAD CLUSTER?)"},
    {155, "BAD DRIVE REQUEST STRUCTURE LNTH"},
    {156, "DISK SEEK ERROR"},
    {157, "UNKNOWN MEDIA TYPE"},
    {158, "SECTOR NOT FOUND"},
    {159, "PRINTER OUT OF PAPER"},
    {160, "DEVICE WRITE-IS PRINTER ON LINE?"},
    {161, "DEVICE READ FAULT"},
    {162, "HARDWARE FAILURE"},
    {200, "DIVISION BY ZERO"},
    {201, "RANGE CHECK ERROR"},
    {202, "STACK OVERFLOW- MEMORY TOO SMALL"},
    {203, "HEAP OVERFLOW - MEMORY TOO SMALL"},
    {204, "INVALID POINTER OPERATION"},
    {205, "FLOATING POINT OVERFLOW"},
    {206, "FLOATING POINT UNDERFLOW"},
    {207, "INVALID FLOATING POINT OPERATION"},
    {208, "OVERLAY MANAGER NOT INSTALLED"},
    {209, "OVERLAY FILE READ ERROR"},
    {255, "CTRL-BREAK WAS PRESSED"},
}};

void FatalErrorHandler() {
  // The earlier exit procedure goes back in first, so that a second exit while this screen is up
  // does not depend on this handler still being installed.
  pc::SetExitProc(Video.SavedExitProc);
  // As a signed 16-bit value, a code from 0x8000 up prints as a negative decimal: 0x8002 shows as
  // -32766.
  const auto code = static_cast<int16_t>(pc::ExitCode());
  // Any bit in the high byte makes the code unusual, yet the low byte is still looked up as a
  // hint. Code 258 is 0x0102, so the long warning appears and the search is for 2, FILE NOT FOUND.
  const bool unusual = (code & 0xFF00) != 0;
  const int searched = code & 0xFF;

  // The window is widened before the clear, so the report is not confined to whatever window was
  // active.
  FullWindow();
  pc::ClrScr();
  pc::Write("       ** A FATAL ERROR HAS OCCURRED AND ");
  pc::Write(EditionNames[Edition]);
  pc::WriteLn(" MUST TERMINATE **");
  pc::WriteLn();
  if (unusual) {
    pc::WriteLn(" Your version of DOS reported an unusual error code so we cannot be certain of");
    pc::Write(" its meaning.  The full error code reported was ");
    pc::Write(std::to_string(code));
    pc::WriteLn(" decimal (base 10) or");
    pc::Write(" $");
    pc::Write(HexText(code));
    pc::WriteLn(" in hex (base 16).  You will need to look in your DOS or Netware");
    pc::WriteLn(" manual for a true translation, but IT MAY RELATE TO:");
  } else {
    pc::WriteLn(" THE ERROR WAS:");
  }
  pc::WriteLn();
  pc::Write(" ERROR CODE " + std::to_string(searched));
  const ErrorMessageRow* row = nullptr;
  for (const auto& r : ErrorMessageTable)
    if (r.Code == searched) {
      row = &r;
      break;
    }
  // Codes without a row are split at 200: 210 is called a program error, 36 an input or output
  // error.
  if (row) pc::WriteLn(std::string(" = ") + row->Message);
  else if (searched >= 200) pc::WriteLn(" = UNDEFINED PROGRAM ERROR");
  else pc::WriteLn(" = UNDEFINED INPUT OR OUTPUT ERROR");

  uint16_t segment = 0, offset = 0;
  if (pc::ErrorLocation(&segment, &offset)) {
    pc::WriteLn();
    pc::Write(" The error was located in Memory Segment $" + HexText(segment) + " at Offset $");
    pc::WriteLn(HexText(offset));
  }
  pc::WriteLn();
  pc::WriteLn(" PRESS ANY KEY TO TERMINATE THIS PROGRAM (You have no other choice - NOTE no");
  // Rings the bell and leaves the cursor on this line while waiting for the key.
  pc::Write(" harm will be done to your files)\a");
  WaitKey();
  pc::WriteLn();
  pc::ClearErrorLocation();
}
