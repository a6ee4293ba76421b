// The end of keyboard input and a user break at every prompt of the slide
// show: each ends the program with 255; once the fatal-error handler is in
// place its screen names the break.
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "show/startup.h"

namespace keys = pc::keys;

namespace {

// Runs the whole program once per prompt and ending, feeding it the keys that lead to the prompt
// and then either leaving the queue empty or sending a break. Prompts() holds the key paths, built
// from shared prefixes; the wait hook knows the prompt by a text on the screen and notes that it
// was reached. After the run the exit code is compared with pc::kUserBreak and the presence of
// this line with the row's handlerInstalled.
constexpr const char* kBreakLine = " ERROR CODE 255 = CTRL-BREAK WAS PRESSED";

enum class Ending { kEndOfInput, kBreak };

const char* Name(Ending e) { return e == Ending::kEndOfInput ? "end of input" : "break"; }

// One space for each of the five introduction pages. The two paths below are built from this one
// at start-up, in order of definition, so the three must keep their order.
const std::vector<uint16_t> kIntro(5, keys::kSpace);
const std::vector<uint16_t> kCodesKept = kIntro + std::vector<uint16_t>{keys::F(2), keys::kEnd};
// Space leaves the instructions for the section selection, the other keys edit and enter its first
// field. Rows that add Esc arrive at the contents question.
const std::vector<uint16_t> kSectionOneMarked =
    kCodesKept + std::vector<uint16_t>{keys::kSpace, keys::CtrlKey('Y'), keys::CharKey('Y'), keys::kDel, keys::kEnter};

struct Prompt {
  const char* what;
  int startMode;               // a mode other than 0-3 and 7 asks the colour question
  std::vector<uint16_t> keys;  // from the start to the prompt, one at a time
  const char* shows;           // a text on the screen at the prompt
  bool handlerInstalled;       // the prompt comes after the screen set-up
};

// Each row's keys count from the program start, not from the row before, so rows can be added or
// moved freely.
const std::vector<Prompt>& Prompts() {
  static const std::vector<Prompt> prompts = {
      {"introduction page 1", 3, {}, "Welcome to the VELNORA slide show", false},
      {"introduction page 5", 3, {keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace}, "overnight courier", false},
      {"colour question", 4, kIntro, "Press Y for Colour -OR- Press N for Black & White", true},
      {"top menu", 3, kIntro, "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN", true},
      {"slide-show menu", 3, kIntro + std::vector<uint16_t>{keys::F(1)}, "ADDING AND UPDATING EMPLOYEES", true},
      {"employees menu", 3, kIntro + std::vector<uint16_t>{keys::F(1), keys::F(3)}, "CHANGING EMPLOYEE RECORDS", true},
      {"extras menu", 3, kIntro + std::vector<uint16_t>{keys::F(1), keys::F(6)}, "PASSWORDS AND FILE ENCRYPTION", true},
      {"a slide", 3, kIntro + std::vector<uint16_t>{keys::F(1), keys::F(1)}, "PRESS ANY KEY TO SEE", true},
      {"a slide's explanation", 3, kIntro + std::vector<uint16_t>{keys::F(1), keys::F(1), keys::kSpace},
       "> ANY KEY TO CONTINUE <", true},
      {"documentation notice", 3, kIntro + std::vector<uint16_t>{keys::F(3)}, "PRESS ANY KEY TO CONTINUE", true},
      {"documentation list", 3, kIntro + std::vector<uint16_t>{keys::F(3), keys::kSpace}, "(File ORDERFRM.TXT)", true},
      {"display or print", 3, kIntro + std::vector<uint16_t>{keys::F(3), keys::kSpace, keys::F(4)},
       "Display TAXTABLE.TXT on Screen", true},
      {"pager", 3, kIntro + std::vector<uint16_t>{keys::F(3), keys::kSpace, keys::F(4), keys::kEnter},
       "PgDn or + (Plus) or Enter = Next Screen", true},
      {"file printer Y/N", 3, kIntro + std::vector<uint16_t>{keys::F(3), keys::kSpace, keys::F(1), keys::F(2)},
       "PRESS Y TO START PRINTING", true},
      {"printer-code screen", 3, kIntro + std::vector<uint16_t>{keys::F(2)}, "Please check the control codes", true},
      {"ASCII chart", 3, kIntro + std::vector<uint16_t>{keys::F(2), keys::F(8)}, "ASCII code conversion chart", true},
      {"print run instructions", 3, kCodesKept, "ANY KEY TO MAKE YOUR SELECTIONS", true},
      {"section selection", 3, kCodesKept + std::vector<uint16_t>{keys::kSpace}, "Change the FALSE entries to TRUE",
       true},
      {"contents Y/N", 3, kSectionOneMarked + std::vector<uint16_t>{keys::kEsc}, "Press Y or N", true},
      {"print run finished", 3, kSectionOneMarked + std::vector<uint16_t>{keys::kEsc, keys::CharKey('N')},
       "Your selections have all been printed.", true},
  };
  return prompts;
}

}  // namespace

class InputEndTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // Copied once for all runs of the test, so the check for KELSHOW.CFG at the end covers the
    // whole loop.
    std::filesystem::copy(KELVUE_DIR, Home("KELVUE"), std::filesystem::copy_options::recursive);
  }
};

TEST_F(InputEndTest, EveryPromptEndsWith255) {
  for (const Prompt& p : Prompts()) {
    for (const Ending ending : {Ending::kEndOfInput, Ending::kBreak}) {
      // The runs share one process; what one leaves in the program's globals must not reach the
      // next.
      ResetProgramState();
      bool reached = false;
      pc::headless::QueueEachKey(p.keys);
      pc::headless::OnWait([&] {
        // The hook runs at every wait, also on the way to the prompt and after the break; the flag
        // lets the break go out once.
        if (reached || !ScreenShows(p.shows)) return;
        reached = true;
        if (ending == Ending::kBreak) {
          // Keys typed after the break are never acted on.
          pc::headless::SendBreak();
          pc::headless::QueueEachKey({keys::kEsc, keys::kEsc, keys::kEsc});
        }
      });
      pc::headless::Setup setup = In("KELVUE");
      setup.startMode = p.startMode;
      const int code = Run(KelshowMain, setup);
      // Without this a run that stopped too early, but also with 255, would pass.
      EXPECT_TRUE(reached) << p.what << ", " << Name(ending);
      EXPECT_EQ(code, pc::kUserBreak) << p.what << ", " << Name(ending);
      // Compares two truth values: on the introduction pages the line has to be absent, at the
      // later prompts present.
      EXPECT_EQ(ScreenShows(kBreakLine), p.handlerInstalled) << p.what << ", " << Name(ending);
    }
  }
  // Nothing was written on the way.
  EXPECT_FALSE(std::filesystem::exists(Home("KELVUE/KELSHOW.CFG")));
}
