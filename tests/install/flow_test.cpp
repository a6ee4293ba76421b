// The install program's flow: the explanation pages and the drive
// question, the unzip tool found or typed, and whole runs over one or two
// diskettes, with earlier installations and failures on the way.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/newfile.h"
#include "console/text.h"
#include "install_fixture.h"

// --- Explanation pages and the drive question ---------------------------------------

TEST_F(InstallTest, FourPagesThenTheDriveQuestionInBrightWhiteThroughTheBios) {
  // Four blanks turn the pages and "a" answers the question. The fixture saves the screen and
  // cursor at each wait for a key, so entries 0 to 3 are the pages and entry 4 is the question
  // before its answer.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('a')}})), 0);
  ASSERT_GE(screens_.size(), 5u);
  const std::string page1 = screens_[0];
  EXPECT_NE(page1.find("Kelvane Software Ltd."), std::string::npos);
  EXPECT_NE(page1.find("Ontario, Canada  L9Z 4K2   -  Phone: 416-555-0142\n"), std::string::npos) << page1;
  EXPECT_NE(page1.find("\n" + std::string(16, ' ') + std::string(47, '-') + "\n"), std::string::npos);
  EXPECT_NE(page1.find("KELMR31A.ZIP"), std::string::npos);
  // Each page ends with the prompt and no line end: the cursor waits after it.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NE(screens_[i].find("\nANY KEY TO CONTINUE\n"), std::string::npos) << screens_[i];
    // The prompt is 19 characters long, so a cursor resting right after it stands in column 20. A
    // line end after the prompt would put it back in column 1.
    EXPECT_EQ(cursors_[i].first, 20) << i;
  }
  // Each page starts on a clear screen, at the top.
  EXPECT_EQ(screens_[1].substr(0, screens_[1].find('\n')),
            "If this program cannot install VELNORA on your computer, you can install");
  EXPECT_NE(screens_[1].find("\n   COPY A:\\PKUNZIP.EXE\n"), std::string::npos);
  EXPECT_NE(screens_[1].find("\n   DIR A:\\*.ZIP  { will give you a list of what is to be unpacked }\n"),
            std::string::npos);
  EXPECT_NE(screens_[2].find("\n         " + std::string(61, '-') + "\n"), std::string::npos);
  EXPECT_NE(screens_[2].find("\n   PKUNZIP -o A:\\KELMR31C  { or whatever the .ZIP file name is }\n"),
            std::string::npos);
  EXPECT_NE(screens_[2].find("\nREPEAT STEP 2 FOR EACH DISKETTE.\n"), std::string::npos);
  EXPECT_NE(screens_[3].find("2.5 megabytes"), std::string::npos);
  // The drive question: an empty line, the two lines, a beep, the answer echoed
  // at the question and two line ends.
  EXPECT_EQ(screens_[4].substr(0, 86), "\n  Reply A or B to STOP the Install, else\n"
                                       "  Which Hard Disk to Use (Reply C, D, etc.)\n");
  // The question text takes 43 columns and one blank follows it, so the answer is typed at column
  // 45 of row 3. The 86 characters compared above are 1 for the empty line, 41 for the first line
  // and 44 for the second, line ends included.
  EXPECT_EQ(cursors_[4], std::make_pair(45, 3));
  EXPECT_EQ(pc::headless::RowText(3), "  Which Hard Disk to Use (Reply C, D, etc.) a");
  // The rows are read after the program has ended: the echo is on row 3, and two line ends bring
  // the cursor to row 5.
  EXPECT_EQ(pc::headless::CursorRow(), 5);
  EXPECT_EQ(pc::headless::AttrAt(3, 2), 0x0F);
  EXPECT_GE(pc::headless::Recorded().bells, 1);
  EXPECT_GT(pc::VideoBiosCalls(), 0);
}

TEST_F(InstallTest, StopLettersEndAtOnceWithNothingWritten) {
  // Besides A and B in either case, keys that are no letter at all must stop the install too: a
  // digit, a blank, Enter, Esc and a function key.
  const uint16_t stops[] = {Ch('a'), Ch('A'), Ch('b'), Ch('B'), Ch('1'), Ch(' '), keys::kEnter, keys::kEsc, keys::F(1)};
  for (const uint16_t key : stops) {
    // A key left over from one round would be taken as the first answer of the next and shift all
    // the others by one.
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{key}})), 0) << std::hex << key;
    // The current directory is recorded by an exit procedure, so this is where the user would
    // stand after the program has ended.
    EXPECT_EQ(Ended.dir, "A:\\") << std::hex << key;
    EXPECT_TRUE(fs::is_empty(Disk())) << std::hex << key;
  }
}

TEST_F(InstallTest, MissingDriveIsReportedAndTheQuestionAskedAgain) {
  // The fixture maps only drives A and C, so Q is missing. It is typed in lower case and reported
  // as a capital. B then ends the second question.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('q')}, {Ch('b')}})), 0);
  const std::string again = ScreenWith("Drive Q does not exist on your computer, try again");
  ASSERT_FALSE(again.empty());
  // The question comes back on the same screen, below the message and with its own empty line
  // first, so the user can still read why it is asked again.
  EXPECT_NE(again.find("Drive Q does not exist on your computer, try again\n\n  Reply A or B"), std::string::npos)
      << again;
  EXPECT_TRUE(fs::is_empty(Disk()));
}

TEST_F(InstallTest, FreeSpaceThresholdAndAnEarlierInstallation) {
  struct Case {
    int64_t free;
    bool earlier;
    bool taken;
  };
  // The limit is inclusive: 2,499,999 bytes are refused and 2,500,000 are enough. With an earlier
  // installation the limit does not apply, so even 0 bytes free are accepted.
  const Case cases[] = {{2'499'999, false, false}, {2'500'000, false, true}, {0, true, true}, {2'499'999, true, true}};
  for (const Case& c : cases) {
    // Directories made by an accepted case would look like an earlier installation to the next
    // one, so drive C starts empty each time.
    fs::remove_all(Disk());
    fs::create_directories(Disk());
    // Only KELWORK is made here. KELVUE is left out, so finding it after the run proves that this
    // run accepted the drive.
    if (c.earlier) fs::create_directories(Disk("KELWORK"));
    setup_.freeSpace['C'] = c.free;
    pc::headless::ClearInput();
    // Taken: the directories are made, the tool is missing, Enter stops.
    // Refused: the free-space message, then B stops.
    const auto next = c.taken ? std::vector<std::vector<uint16_t>>{{keys::kEnter}} : std::vector<std::vector<uint16_t>>{{Ch('b')}};
    EXPECT_EQ(RunInstallWith(Then(Then(Pages(), {{Ch('c')}}), next)), 0) << c.free;
    EXPECT_EQ(fs::exists(Disk("KELVUE")), c.taken) << c.free << " " << c.earlier;
    const std::string message = "Drive C has only " + std::to_string(c.free) +
                                " bytes free\nProbably will not be enough space. Try a  different drive\n";
    EXPECT_EQ(Shown(message), !c.taken) << c.free << " " << c.earlier;
    EXPECT_EQ(Ended.dir, "A:\\");
  }
}


// --- The unzip tool ------------------------------------------------------------------
TEST_F(InstallTest, TypedToolPathIsUsedExactlyAsTyped) {
  // The diskette gets the archives but no tool, which is what makes the program ask for a path.
  fs::create_directories(Disk("TOOLS"));
  PutTool(Disk("TOOLS"));
  for (int k = 1; k <= 5; ++k) PutArchive(Floppy(), k);
  // The first path leads nowhere and is asked for again. The second has blanks around it and is in
  // lower case, yet must find TOOLS/PKUNZIP.EXE.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, Line("C:\\NOPE.EXE"), Line("  c:\\tools\\pkunzip.exe  ")})), 0);
  EXPECT_TRUE(Shown("File A:\\PKUNZIP.EXE is missing.\n\nPlease Enter Full Path Name (including .EXE extention) to your\n"
                    "existing copy of PKUNZIP.EXE .  If you do not have this program just\npress Enter to Abort.\n"));
  EXPECT_TRUE(Shown("C:\\NOPE.EXE program not found, try again"));
  const auto log = UnzipLog();
  // One start for each of the five archives; this diskette has no TESTDATA.ZIP, which would make a
  // sixth.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_NE(log[0].find(Disk("TOOLS/PKUNZIP.EXE") + " -o A:\\KELMR31A.ZIP"), std::string::npos) << log[0];
  // A tool the user already owns is started from its own place. Unlike a tool found on the
  // diskette, it is not copied into either directory.
  EXPECT_FALSE(fs::exists(Disk("KELWORK/PKUNZIP.EXE")));
  EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE")));
}

TEST_F(InstallTest, EmptyOrBlankToolPathStops) {
  for (const std::string reply : {"", "    "}) {
    fs::remove_all(Disk());
    fs::create_directories(Disk());
    pc::headless::ClearInput();
    // For the empty reply, Line gives just the Enter key. The blank reply must count as empty as
    // well and not be looked up as a file name.
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, Line(reply)})), 0);
    EXPECT_EQ(Ended.dir, "A:\\");
    // Only the two directories were made.
    EXPECT_TRUE(fs::is_empty(Disk("KELVUE")));
    EXPECT_TRUE(fs::is_empty(Disk("KELWORK")));
  }
}

// --- Whole runs ----------------------------------------------------------------------

TEST_F(InstallTest, OneDisketteWithAllFiveInOnePass) {
  PutWholeKit(Floppy());
  // The drive letter is the last key queued: with all five archives unpacked in one pass there is
  // no question about another diskette to answer.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  EXPECT_FALSE(Shown("Is another diskette"));
  // Each archive in its directory, from the copy of the tool there, in order;
  // the sample data last, as nothing is on file yet.
  const std::vector<std::string> starts = {
      "C:/KELVUE -o A:\\KELMR31A.ZIP",  "C:/KELVUE -o A:\\KELMR31B.ZIP",  "C:/KELWORK -o A:\\KELMR31C.ZIP",
      "C:/KELWORK -o A:\\KELMR31D.ZIP", "C:/KELWORK -o A:\\KELMR31E.ZIP", "C:/KELWORK -o A:\\TESTDATA.ZIP"};
  EXPECT_EQ(Starts(), starts);
  const auto log = UnzipLog();
  ASSERT_EQ(log.size(), 6u);
  // A log line holds the folder the tool was started in, the path of the tool and then its
  // arguments. The blanks on both sides make sure the whole path is matched.
  EXPECT_NE(log[0].find(" " + Disk("KELVUE/PKUNZIP.EXE") + " "), std::string::npos) << log[0];
  EXPECT_NE(log[2].find(" " + Disk("KELWORK/PKUNZIP.EXE") + " "), std::string::npos) << log[2];
  EXPECT_EQ(ReadFile(Disk("KELWORK/KELMAR.DTA")), "sample data");
  // The tool stays only beside the working programs, with the date and time
  // of the one on the diskette.
  EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE")));
  EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), ReadFile(Floppy("PKUNZIP.EXE")));
  EXPECT_TRUE(SameTime(ModTime(Disk("KELWORK/PKUNZIP.EXE")), ModTime(Floppy("PKUNZIP.EXE"))));
  // The form of the working directory, stamped for 4 April 1991, in both.
  std::string stamped = OrderForm(100, 'C', "; ");
  stamped.replace(kStampOffset, kOrderCodeLength, "183-B44");
  EXPECT_EQ(ReadFile(Disk("KELWORK/ORDERFRM.TXT")), stamped);
  // Archive 1 brings KELVUE a form filled with "A" and archive 3 brings KELWORK one filled with
  // "C". Expecting the "C" form here shows that the working directory's form replaces the other
  // one.
  EXPECT_EQ(ReadFile(Disk("KELVUE/ORDERFRM.TXT")), stamped);
  EXPECT_EQ(Ended.dir, "A:\\");
}

TEST_F(InstallTest, CommandsScreenForTheChosenDrive) {
  const std::string drive = Root("second");
  fs::create_directories(drive);
  // Drives are links in .dosdevices, so this link is all it takes for drive D to exist beside the
  // fixture's A and C.
  fs::create_symlink(drive, Home(".dosdevices/d:"));
  setup_.freeSpace['D'] = 5'000'000;
  PutWholeKit(Floppy());
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('d')}})), 0);
  // Entry i is screen row i + 1. The drive letter appears three times and must be the chosen one
  // each time, not a fixed C.
  const std::vector<std::string> rows = {
      " To use VELNORA type these commands and press Enter after each:",
      " =========",
      " To see the Slide Show (A MUST DO FOR NEW USERS):",
      " D:",
      " CD \\KELVUE                                  *-----------------------*",
      " KELSHOW                                     *  PRESS THE SHIFT AND  *",
      " =========                                   *  PRTSC KEYS TOGETHER  *",
      " To Read or Print the Documentation:         *  TO PRINT THIS SCREEN *",
      " D:                                          *  FOR FUTURE REFERENCE *",
      " CD \\KELWORK                                 *-----------------------*",
      " KELREAD",
      " =========",
      " To run the Working Programs (WILL ALSO DO EITHER OF THE ABOVE)",
      " D:",
      " CD \\KELWORK",
      " KELMAR",
      "",
      " The Slide Show was last updated March, 1990 - it can be printed out as a",
      " major part of the documentation and has a Table of Contents and an Index",
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(pc::headless::RowText(static_cast<int>(i) + 1), rows[i]) << i + 1;
  EXPECT_EQ(pc::headless::CharAt(46, 5), '*');
  // The text fills 19 rows, so the cursor is left on row 20, below the last line.
  EXPECT_EQ(pc::headless::CursorRow(), 20);
  EXPECT_TRUE(fs::exists(drive + "/KELVUE/FROM_1.TXT"));
  // Nothing may be written to drive C when another drive was chosen.
  EXPECT_TRUE(fs::is_empty(Disk()));
}

TEST_F(InstallTest, TwoDiskettesYesThenNo) {
  // Disk 1 holds archives 1 to 3; disk 2 holds 1 again and 4; 5 never comes.
  PutTool(Floppy());
  for (int k = 1; k <= 3; ++k) PutArchive(Floppy(), k);
  // Stands in for the user changing diskettes. It runs at each wait, after the screen was saved,
  // so the last saved screen tells which prompt is up, and the files change before the key is
  // delivered.
  onWait_ = [this] {
    // ArchiveNames counts from 0, so entry 3 is archive 4. Once that file is there the change has
    // been made and is not repeated at a later wait.
    if (screens_.back().find("Insert next diskette") != std::string::npos && !fs::exists(Floppy(ArchiveNames[3]))) {
      for (int k = 2; k <= 3; ++k) fs::remove(Floppy(ArchiveNames[k - 1]));
      // The second copy of archive 1 would write an extra file, AGAIN.TXT, so unpacking it twice
      // would leave a trace in KELVUE as well as in the log.
      PutArchive(Floppy(), 1, "AGAIN.TXT second time\n");
      PutArchive(Floppy(), 4);
    }
  };
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {Ch('y')}, {keys::kSpace}, {Ch('n')}})), 0);
  const std::string first = ScreenWith("Reply Y or N");
  EXPECT_NE(first.find("Not all KELMR31?.ZIP files have just been unpacked.  Unless already done\n"
                       "in a previous execution of this Install program, the missing files are:\n"
                       "KELMR31D.ZIP\nKELMR31E.ZIP\n\n"
                       "Is another diskette (example, Disk 2 of 2) still to be inserted in Drive A:\\ ?\n"
                       "Reply Y or N"),
            std::string::npos)
      << first;
  EXPECT_TRUE(Shown("Reply Y or N y\n\n\n  Insert next diskette and press ANY KEY when ready"));
  // Second pass: archive 1 is not unpacked again; only E is missing now.
  EXPECT_TRUE(Shown("the missing files are:\nKELMR31E.ZIP\n\nIs another"));
  const std::vector<std::string> starts = {"C:/KELVUE -o A:\\KELMR31A.ZIP",  "C:/KELVUE -o A:\\KELMR31B.ZIP",
                                           "C:/KELWORK -o A:\\KELMR31C.ZIP", "C:/KELWORK -o A:\\KELMR31D.ZIP"};
  EXPECT_EQ(Starts(), starts);
  EXPECT_FALSE(fs::exists(Disk("KELVUE/AGAIN.TXT")));
  // N goes on to the end.
  EXPECT_EQ(pc::headless::RowText(1), " To use VELNORA type these commands and press Enter after each:");
  EXPECT_EQ(Ended.dir, "A:\\");
}

TEST_F(InstallTest, SecondDisketteCompletesTheSet) {
  PutTool(Floppy());
  for (int k = 1; k <= 2; ++k) PutArchive(Floppy(), k);
  // No guard against repeating is needed here, since writing the same three archives again changes
  // nothing.
  onWait_ = [this] {
    if (screens_.back().find("Insert next diskette") != std::string::npos)
      for (int k = 3; k <= 5; ++k) PutArchive(Floppy(), k);
  };
  // Capital Y works like the small one, and Enter serves as "any key". No further answer is
  // queued, because the question must not come back once the set is complete.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {Ch('Y')}, {keys::kEnter}})), 0);
  EXPECT_EQ(Starts().size(), 5u);
  EXPECT_EQ(pc::headless::RowText(16), " KELMAR");
}

TEST_F(InstallTest, ToolThatFailsIsReportedAndTheNextArchiveTried) {
  PutWholeKit(Floppy());
  PutArchive(Floppy(), 3, "exit 1\n");
  // The blank answers "Press Any Key" after the failure, and N then declines another diskette, so
  // archive 3 is not tried a second time.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {keys::kSpace}, {Ch('n')}})), 0);
  const std::string failed = ScreenWith("Something went wrong");
  EXPECT_NE(failed.find("\n\n\nSomething went wrong when unpacking KELMR31C.ZIP Press Any Key\n"
                        "to Continue, but leave this diskette in the drive to be read a second time\n"
                        "(when it asks for another disk) and we can try again.\n"),
            std::string::npos)
      << failed;
  // Five archives tried once each and the sample data make six: one failure stops neither the
  // later archives nor the sample data.
  EXPECT_EQ(Starts().size(), 6u);
  EXPECT_TRUE(fs::exists(Disk("KELWORK/FROM_4.TXT")));
  EXPECT_TRUE(Shown("the missing files are:\nKELMR31C.ZIP\n\nIs another"));
}

TEST_F(InstallTest, ToolThatCannotStartCountsAsAFailure) {
  // The copy beside the archives is not a program.
  PutWholeKit(Floppy());
  WriteFile(Floppy("PKUNZIP.EXE"), "not a program");
  // One blank for each of the five failure messages, then N. With nothing unpacked, the exit
  // status is 1.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace},
                                          {keys::kSpace}, {Ch('n')}})),
            1);
  for (int k = 1; k <= 5; ++k)
    EXPECT_TRUE(Shown(std::string("Something went wrong when unpacking ") + ArchiveNames[k - 1])) << k;
  EXPECT_TRUE(Shown("KELMR31A.ZIP\nKELMR31B.ZIP\nKELMR31C.ZIP\nKELMR31D.ZIP\nKELMR31E.ZIP\n"));
}

// An install that unpacked no archive says so and fails; as soon as one
// archive is unpacked the flow ends on the commands screen as ever.
TEST_F(InstallTest, NothingUnpackedIsAFailureAndSaysSo) {
  const std::string nothing = "Nothing has been installed: none of KELMR31A.ZIP to KELMR31E.ZIP was unpacked.";
  const std::string commands = " To use VELNORA type these commands and press Enter after each:";
  struct Case {
    const char* what;
    std::function<void()> kit;
    // One inner list per wait. They must match the case's prompts exactly: a failing tool needs a
    // key for each failed archive before the N that declines another diskette.
    std::vector<std::vector<uint16_t>> answers;  // after the drive
    int status;
  };
  const Case cases[] = {
      {"no archive, the tool typed in", [this] { PutTool(Disk("TOOLS")); },
       {Line("C:\\TOOLS\\PKUNZIP.EXE"), {Ch('n')}}, 1},
      {"the tool fails on every archive", [this] {
         PutWholeKit(Floppy());
         // Replaces the kit's five good archives with failing ones while the tool itself stays
         // sound, so here it starts and then reports failure.
         for (int k = 1; k <= 5; ++k) PutArchive(Floppy(), k, "exit 1\n");
       },
       {{keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {Ch('n')}}, 1},
      {"one archive of five", [this] {
         PutTool(Floppy());
         PutArchive(Floppy(), 4);
       },
       {{Ch('n')}}, 0},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    fs::remove_all(Floppy());
    fs::create_directories(Floppy());
    // An earlier installation's form: stamped only when something came.
    WriteFile(Disk("KELVUE/ORDERFRM.TXT"), OrderForm(100));
    c.kit();
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Then(Pages(), {{Ch('c')}}), c.answers)), c.status) << c.what;
    const bool installed = c.status == 0;
    // Comparing two truth values checks both directions at once: the message must be there after a
    // failure and must be absent after a success.
    EXPECT_EQ(ScreenText().find(nothing) != std::string::npos, !installed) << c.what << "\n" << ScreenText();
    EXPECT_EQ(pc::headless::RowText(1) == commands, installed) << c.what;
    EXPECT_EQ(ReadFile(Disk("KELVUE/ORDERFRM.TXT")).find("183-B44") != std::string::npos, installed) << c.what;
    // The copy in KELVUE is temporary, so it has to be gone after a failed install as well as
    // after a good one.
    EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE"))) << c.what;
    EXPECT_EQ(Ended.dir, "A:\\") << c.what;
  }
}

// The kit's own copies of its tool, left read-only or hidden by an earlier
// installation (or by hand), are renewed; a link there is replaced alone,
// and the file it leads to stays as it was.
TEST_F(InstallTest, KitsOwnCopiesOfTheToolAreRenewedWhateverTheirAttributes) {
  const std::string outside = Root("outside/PKUNZIP.EXE");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> leave;  // the copy an earlier install left, made so
  };
  const Case cases[] = {
      {"read-only", [](const std::string& copy) { chmod(copy.c_str(), 0444); }},
      {"no permissions at all", [](const std::string& copy) { chmod(copy.c_str(), 0); }},
      {"read-only and hidden", [](const std::string& copy) {
         chmod(copy.c_str(), 0444);
         setxattr(copy.c_str(), "user.DOSATTRIB", "0x23", 4, 0);
       }},
      {"a link to a read-only file", [&](const std::string& copy) {
         fs::remove(copy);
         WriteFile(outside, "the user's own tool");
         chmod(outside.c_str(), 0444);
         fs::create_symlink(outside, copy);
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    // The file outside exists only in the link case. Removing it each round keeps the check at the
    // end of the loop from running for the other cases.
    fs::remove_all(Root("outside"));
    // The log lies in the home folder and survives clearing drive C. Without this the starts of
    // earlier cases would add up and the count of six would fail.
    fs::remove(Home("unzip.log"));
    PutWholeKit(Floppy());
    for (const char* dir : {"KELWORK", "KELVUE"}) {
      WriteFile(Disk(std::string(dir) + "/PKUNZIP.EXE"), "the tool of an earlier install");
      c.leave(Disk(std::string(dir) + "/PKUNZIP.EXE"));
    }
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0) << c.what << "\n" << ScreenText();
    EXPECT_EQ(Starts().size(), 6u) << c.what;
    EXPECT_FALSE(fs::is_symlink(Disk("KELWORK/PKUNZIP.EXE"))) << c.what;
    EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), ReadFile(Floppy("PKUNZIP.EXE"))) << c.what;
    // symlink_status looks at the link itself. A plain exists would follow it, and a link left
    // behind with its target gone would pass as no file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Disk("KELVUE/PKUNZIP.EXE")))) << c.what;
    if (fs::exists(outside)) {
      EXPECT_EQ(ReadFile(outside), "the user's own tool") << c.what;
      // The permissions are checked as well as the contents: making the old copy writable through
      // the link would change the user's own file even if nothing were written to it.
      EXPECT_EQ(fs::status(outside).permissions(), static_cast<fs::perms>(0444)) << c.what;
    }
  }
}

// The new copy of the tool and the stamped forms are written under names
// that no file holds: a user's file under the first such name, or a link
// there, stays as it was, and no new file is left beside the kit's.
TEST_F(InstallTest, UsersFilesUnderTheNewFileNamesSurvive) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // the user's files
    bool link;                       // the first of them a link that leads nowhere
  };
  // A new name is the old one with "~" in front, cut to eight characters: ORDERFRM gives ~ORDERFR.
  // If that is taken, a digit replaces the last character, as in ~PKUNZI1. The lower-case
  // ~orderfr.txt counts as taken too, since DOS names ignore case.
  const Case cases[] = {
      {"~PKUNZIP.EXE in \\KELVUE", {"KELVUE/~PKUNZIP.EXE"}, false},
      {"~PKUNZIP.EXE and ~PKUNZI1.EXE in \\KELWORK", {"KELWORK/~PKUNZIP.EXE", "KELWORK/~PKUNZI1.EXE"}, false},
      {"~ORDERFR.TXT in both", {"KELWORK/~ORDERFR.TXT", "KELVUE/~orderfr.txt"}, false},
      {"a link ~PKUNZIP.EXE that leads nowhere", {"KELWORK/~PKUNZIP.EXE"}, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    fs::remove_all(Root("outside"));
    PutWholeKit(Floppy());
    std::map<std::string, std::string> users;
    for (const auto& name : c.names) {
      users[name] = "the user's " + name;
      WriteFile(Disk(name), users[name]);
    }
    if (c.link) {
      fs::remove(Disk(c.names[0]));
      // A check that follows links would report this name as free, because the target does not
      // exist. The name is taken all the same and must be passed over.
      fs::create_symlink(Root("outside/NEW.EXE"), Disk(c.names[0]));
    }
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0) << c.what << "\n" << ScreenText();
    EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), ReadFile(Floppy("PKUNZIP.EXE"))) << c.what;
    EXPECT_NE(ReadFile(Disk("KELVUE/ORDERFRM.TXT")).find("183-B44"), std::string::npos) << c.what;
    EXPECT_NE(ReadFile(Disk("KELWORK/ORDERFRM.TXT")).find("183-B44"), std::string::npos) << c.what;
    if (c.link) {
      EXPECT_TRUE(fs::is_symlink(Disk(c.names[0]))) << c.what;
      EXPECT_FALSE(fs::exists(Root("outside"))) << c.what;
    } else {
      // In the link case there are no contents to compare, so this is done only for real files.
      for (const auto& [name, bytes] : users) EXPECT_EQ(ReadFile(Disk(name)), bytes) << c.what << ": " << name;
    }
    for (const char* dir : {"KELVUE", "KELWORK"})
      for (const auto& entry : fs::directory_iterator(Disk(dir))) {
        const std::string name = std::string(dir) + "/" + entry.path().filename().string();
        if (entry.path().filename().string()[0] == '~') {
          // A name starting with "~" is allowed only if the user put it there. The link passes
          // too, as its name was entered in the map before the file was replaced.
          EXPECT_EQ(users.count(name), 1u) << c.what << ": " << name;
        }
      }
  }
}

// A break while the tool is copied: the new copy goes with the install.
TEST_F(InstallTest, BreakWhileTheToolIsCopiedLeavesNoNewFile) {
  PutWholeKit(Floppy());
  // A tool this large is copied in many steps, which leaves time for the break to fall inside the
  // copying.
  WriteFile(Floppy("PKUNZIP.EXE"), std::string(200000, 'p'));
  WriteFile(Disk("KELWORK/PKUNZIP.EXE"), "the tool of an earlier install");
  setup_.operationMs = 100;  // each block read and write shows the screen
  bool sent = false;
  pc::headless::OnPresent([&] {
    // The new file's name appearing on drive C marks that the copy has begun. The flag keeps the
    // break from being sent again on later screens.
    if (!sent && fs::exists(Disk("KELWORK/~PKUNZIP.EXE"))) {
      pc::headless::SendBreak();
      sent = true;
    }
  });
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace, Ch('c')});
  EXPECT_EQ(Run(RunInstall, setup_), pc::kUserBreak);
  // Without this check the test could pass on a run where no break ever fell into the copying.
  EXPECT_TRUE(sent);
  // The old tool keeps its name and contents until the new copy is complete, so a break halfway
  // does not cost the user a working tool.
  EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), "the tool of an earlier install");
  EXPECT_FALSE(fs::exists(fs::symlink_status(Disk("KELWORK/~PKUNZIP.EXE"))));
}

TEST_F(InstallTest, RepeatedInstallKeepsTheUsersFilesAndRemovesTheListedOnes) {
  PutWholeKit(Floppy());
  // KELMAR.DTA being present is what marks an existing user. KELMAR.CNF matters as well: the
  // sample archive holds a file of that name and would overwrite the settings.
  const std::map<std::string, std::string> users = {
      {"KELWORK/KELMAR.DTA", "employees"}, {"KELWORK/KELMAR.CNF", "settings"}, {"KELWORK/KELFED.CNF", "tables"},
      {"KELWORK/GLPAY.TXT", "journal"},    {"KELWORK/KELMAR.EXE", "program"},  {"KELVUE/KELSHOW.CFG", "codes"}};
  for (const auto& [name, text] : users) WriteFile(Disk(name), text);
  const std::string oldFiles[] = {"KELWORK/KELMAR.DOC", "KELWORK/WHATSN30.TXT", "KELVUE/KELSHOW.EXE",
                                  "KELVUE/KSPRINT.SCN"};
  for (const auto& name : oldFiles) WriteFile(Disk(name), "old");
  // Read-only and hidden do not keep a listed file.
  chmod(Disk("KELVUE/KELSHOW.EXE").c_str(), 0444);
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  for (const auto& [name, text] : users) EXPECT_EQ(ReadFile(Disk(name)), text) << name;
  for (const auto& name : oldFiles) EXPECT_FALSE(fs::exists(Disk(name))) << name;
  // An existing user's data is never replaced by the sample data.
  for (const auto& start : Starts()) EXPECT_EQ(start.find("TESTDATA"), std::string::npos) << start;
}

TEST_F(InstallTest, SlideFilesGoOnlyWhenArchiveOneIsUnpacked) {
  // Disk 1 has only archive 2: the old slide files stay; disk 2 brings 1.
  PutTool(Floppy());
  PutArchive(Floppy(), 2);
  // An old slide file that is due for deletion, but only once the archive with its replacement is
  // at hand.
  WriteFile(Disk("KELVUE/KSINTRO.SCN"), "old");
  bool seenBeforeDisk2 = false;
  onWait_ = [&, this] {
    if (screens_.back().find("Insert next diskette") != std::string::npos && !fs::exists(Floppy(ArchiveNames[0]))) {
      // Looked at while the program waits for the second diskette, before archive 1 is supplied,
      // so it shows what the first pass left.
      seenBeforeDisk2 = fs::exists(Disk("KELVUE/KSINTRO.SCN"));
      PutArchive(Floppy(), 1);
    }
  };
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {Ch('y')}, {keys::kSpace}, {Ch('n')}})), 0);
  EXPECT_TRUE(seenBeforeDisk2);
  EXPECT_FALSE(fs::exists(Disk("KELVUE/KSINTRO.SCN")));
  EXPECT_TRUE(fs::exists(Disk("KELVUE/FROM_1.TXT")));
}

TEST_F(InstallTest, InstallFromASubdirectoryOfTheTargetDrive) {
  fs::create_directories(Disk("DIST"));
  PutWholeKit(Disk("DIST"));
  // The program installs from its current directory, so the archives are named by C:\DIST and
  // drive A plays no part.
  setup_.hostCwd = Disk("DIST");
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  // Stops the test here if nothing was started, as the next line reads the first entry.
  ASSERT_FALSE(Starts().empty());
  EXPECT_EQ(Starts()[0], "C:/KELVUE -o C:\\DIST\\KELMR31A.ZIP");
  EXPECT_EQ(Ended.dir, "C:\\DIST");
}

TEST_F(InstallTest, ToolBesideTheArchivesInTheWorkingDirectoryItselfStaysIntact) {
  // Installing from C:\KELWORK: the tool is copied onto itself.
  fs::create_directories(Disk("KELWORK"));
  PutWholeKit(Disk("KELWORK"));
  // Read before the run, because source and target are the same file and there is no other copy to
  // compare with afterwards.
  const std::string tool = ReadFile(Disk("KELWORK/PKUNZIP.EXE"));
  setup_.hostCwd = Disk("KELWORK");
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  // Opening the target for writing before reading the source would empty the tool here, and no
  // archive could be unpacked.
  EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), tool);
  EXPECT_EQ(Starts().size(), 6u);
}

TEST_F(InstallTest, FortyColumnModesBecomeEightyColumns) {
  // Modes 0 and 1 are the 40-column text modes and become their 80-column partners 2 and 3. Modes
  // 2, 3 and 7 have 80 columns already and stay as they are.
  const std::pair<int, int> modes[] = {{0, 2}, {1, 3}, {2, 2}, {3, 3}, {7, 7}};
  for (const auto& [start, want] : modes) {
    setup_.startMode = start;
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('a')}})), 0);
    EXPECT_EQ(Ended.mode, want) << start;
  }
}

TEST_F(InstallTest, FailedCheckedOperationEndsWithItsNumber) {
  // A file where \KELWORK should be: neither directory call can work.
  WriteFile(Disk("KELWORK"), "in the way");
  PutWholeKit(Floppy());
  const int code = RunInstallWith(Then(Pages(), {{Ch('c')}}));
  // The error number is both the exit status and the number shown on the screen.
  EXPECT_EQ(code, pc::kPathNotFound);
  EXPECT_NE(ScreenText().find("Runtime error 3 at "), std::string::npos) << ScreenText();
}

TEST_F(InstallTest, ListedFileThatCannotBeDeletedEndsTheInstall) {
  // With no tool on the diskette the path is typed in, and a typed tool is not copied. So no copy
  // into KELWORK can fail before the deletion does.
  PutTool(Disk("TOOLS"));
  WriteFile(Disk("KELWORK/KELMAR.DOC"), "old");
  // Deleting a file needs write permission on its directory, not on the file, so this is what
  // makes the deletion fail.
  chmod(Disk("KELWORK").c_str(), 0555);
  const int code = RunInstallWith(Then(Pages(), {{Ch('c')}, Line("C:\\TOOLS\\PKUNZIP.EXE")}));
  // Restored before the checks, so that the folder can be cleaned up whatever their outcome.
  chmod(Disk("KELWORK").c_str(), 0755);
  EXPECT_EQ(code, pc::kAccessDenied);
  EXPECT_NE(ScreenText().find("Runtime error 5 at "), std::string::npos);
}
