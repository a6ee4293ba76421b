// The sample slide show printed: every section gives exactly its catalogue
// page count, and the contents and index agree with the printed pages.
#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <sstream>

#include "console/text.h"
#include "printpages_fixture.h"
#include "show/contents.h"

using printfix::Page;
using printfix::SplitPages;

namespace {

// Printed pages of the whole sample show, by their footer's identification;
// the text leaves the footer out, as it is the same on every page.
std::map<std::string, std::string> PrintedPages(const std::string& bytes) {
  std::map<std::string, std::string> byId;
  for (const Page& page : SplitPages(bytes)) {
    if (page.lines.empty()) continue;
    const std::string& footer = page.lines.back();
    std::string text;
    for (size_t i = 0; i + 1 < page.lines.size(); ++i) text += page.lines[i] + "\n";
    byId[footer.substr(footer.size() - 5)] = text;
  }
  return byId;
}

// The words of a text in capitals, with blanks between and around them:
// " THE PAY REGISTER ".
std::string Words(const std::string& text) {
  std::string words = " ";
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) words += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (words.back() != ' ') words += ' ';
  }
  if (words.back() != ' ') words += ' ';
  return words;
}

// What a page (its text as Words gives it) lacks of a topic: the heading as
// one phrase, in order, and each word in parentheses anywhere on the page.
// The parentheses tell one F1 from another, so a page that names F1 only as
// a menu key does not carry "F1 (EDITOR HELP)".
std::string MissingWords(const std::string& pageWords, const std::string& topic) {
  std::string missing;
  const std::string heading = Words(std::regex_replace(topic, std::regex(R"(\([^)]*\))"), " "));
  if (heading == " " || pageWords.find(heading) == std::string::npos) missing += heading;
  const std::regex gloss(R"(\(([^)]*)\))");
  for (std::sregex_iterator g(topic.begin(), topic.end(), gloss), end; g != end; ++g) {
    std::istringstream glossWords(Words((*g)[1]));
    for (std::string word; glossWords >> word;) {
      word.insert(word.begin(), ' ');
      word.push_back(' ');
      if (pageWords.find(word) == std::string::npos) missing += word;
    }
  }
  return std::regex_replace(missing, std::regex(" +"), " ");
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      break;
    }
    lines.emplace_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<std::string> ContentsPages() {
  std::vector<std::string> pages;
  const std::string text = ContentsText();
  std::string_view rest = text;
  for (size_t ff; (ff = rest.find('\f')) != std::string_view::npos; rest.remove_prefix(ff + 1))
    pages.emplace_back(rest.substr(0, ff));
  if (!rest.empty()) pages.emplace_back(rest);
  return pages;
}

struct IndexEntry {
  std::string topic;
  std::vector<std::string> pages;  // every page referred to, ranges spelled out
  std::string line;                // as printed, continuations joined
};

// Topic lines start in column 11; a continuation is indented further.
std::vector<IndexEntry> IndexEntries(const std::vector<std::string>& pages) {
  std::vector<std::string> joined;
  for (size_t p = 1; p < pages.size(); ++p) {
    bool inTopics = false;
    for (const std::string& line : Lines(pages[p])) {
      if (!inTopics) {
        inTopics = line.find("stands for pages") != std::string::npos;
        continue;
      }
      if (line.empty()) continue;
      if (line.rfind(std::string(11, ' '), 0) == 0 && !joined.empty()) joined.back() += " " + line.substr(14);
      else joined.push_back(line.substr(10));
    }
  }
  std::vector<IndexEntry> entries;
  const std::regex ref(R"((\d\d)-(\d\d)(?: to (\d\d)-(\d\d))?)");
  for (const std::string& line : joined) {
    IndexEntry e;
    e.line = line;
    const size_t refsAt = line.find(", ");
    e.topic = line.substr(0, refsAt);
    const std::string refs = refsAt == std::string::npos ? "" : line.substr(refsAt + 2);
    for (std::sregex_iterator it(refs.begin(), refs.end(), ref), end; it != end; ++it) {
      const int section = std::stoi((*it)[1]);
      const int first = std::stoi((*it)[2]);
      const int last = (*it)[3].matched ? std::stoi((*it)[4]) : first;
      if ((*it)[3].matched) {
        EXPECT_EQ(std::stoi((*it)[3]), section) << "a range stays in one section: " << line;
      }
      for (int p = first; p <= last; ++p) e.pages.push_back(ZeroPad(section, 2) + "-" + ZeroPad(p, 2));
    }
    entries.push_back(e);
  }
  return entries;
}

}  // namespace

class SampleShowPrintTest : public printfix::PrintTest {
 protected:
  // Prints every section of the sample show; returns the printer's bytes.
  std::string PrintWholeShow() {
    pc::headless::Setup setup;
    setup.hostCwd = KELVUE_DIR;
    EXPECT_EQ(Run([] {
                LoadPrinterCodes();
                for (int k = 1; k <= 14; ++k) PrintSection(k);
                pc::Check(pc::PrinterClose());
              }, setup),
              0);
    return Printed();
  }
};

TEST_F(SampleShowPrintTest, EverySectionPrintsItsCataloguePageCount) {
  const std::vector<Page> pages = SplitPages(PrintWholeShow());
  std::map<int, int> perSection;
  for (const Page& page : pages) {
    ASSERT_EQ(page.lines.size(), 84u);
    const std::string& footer = page.lines.back();
    const int section = std::stoi(footer.substr(footer.size() - 5, 2));
    const int number = std::stoi(footer.substr(footer.size() - 2));
    EXPECT_EQ(number, ++perSection[section]) << footer;
  }
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(perSection[k], SectionCatalogue[k].Pages) << SectionCatalogue[k].BaseName;
}

TEST_F(SampleShowPrintTest, ContentsAndIndexAreFivePagesOfShortLines) {
  const std::string text = ContentsText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 5);
  EXPECT_EQ(text.back(), '\f');
  const std::vector<std::string> pages = ContentsPages();
  ASSERT_EQ(pages.size(), 5u);
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_EQ(pages[p].substr(pages[p].size() - 2), "\r\n") << "page " << p + 1;
    const std::vector<std::string> lines = Lines(pages[p]);
    EXPECT_LE(lines.size(), 60u) << "page " << p + 1 << " must fit a sheet at 6 lines per inch";
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 78u) << line;
      EXPECT_EQ(line.find('\r'), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    EXPECT_NE(pages[p].find("VELNORA"), std::string::npos) << "page " << p + 1;
    EXPECT_NE(pages[p].find(p == 0 ? "OF SLIDE SHOW DOCUMENTATION AS AT MARCH 1990"
                                   : "INDEX TO SLIDE SHOW DOCUMENTATION AS AT MARCH 1990"),
              std::string::npos)
        << "page " << p + 1;
    EXPECT_NE(pages[p].find("Kelvane Software Ltd."), std::string::npos) << "page " << p + 1;
  }
  EXPECT_NE(pages[0].find("TABLE OF CONTENTS"), std::string::npos);

  // One line per section, as the catalogue has it.
  const std::regex sectionLine(R"( {10}  (\d\d) +(\d+) +(.+))");
  int next = 1;
  for (const std::string& line : Lines(pages[0])) {
    std::smatch m;
    if (!std::regex_match(line, m, sectionLine)) continue;
    ASSERT_LE(next, 14) << line;
    EXPECT_EQ(std::stoi(m[1]), next) << line;
    EXPECT_EQ(std::stoi(m[2]), SectionCatalogue[next].Pages) << line;
    EXPECT_EQ(m[3], SectionCatalogue[next].Title) << line;
    ++next;
  }
  EXPECT_EQ(next, 15);
}

TEST_F(SampleShowPrintTest, EveryIndexReferenceIsAPageThatCarriesTheTopic) {
  const std::map<std::string, std::string> printed = PrintedPages(PrintWholeShow());
  const std::vector<IndexEntry> entries = IndexEntries(ContentsPages());
  ASSERT_GE(entries.size(), 100u);
  std::string previous;
  for (const IndexEntry& e : entries) {
    EXPECT_FALSE(e.pages.empty()) << "no page references: " << e.line;
    EXPECT_LT(previous, e.topic) << "out of alphabetical order";
    previous = e.topic;
    for (const std::string& id : e.pages) {
      const auto page = printed.find(id);
      ASSERT_NE(page, printed.end()) << "no printed page " << id << ": " << e.line;
      const std::string lacks = MissingWords(Words(page->second), e.topic);
      EXPECT_TRUE(lacks.empty()) << "page " << id << " lacks" << lacks << "for: " << e.line;
    }
  }
}
