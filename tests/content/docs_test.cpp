// Form of the documentation files in content/docs: DOS text that the pager
// and the file printer take as it is, and an order form that install can stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

struct Document {
  const char* file;
  const char* caption;  // the browser's list entry, also the file's first heading
};

constexpr Document kDocuments[] = {
    {"ORDERFRM.TXT", "ORDER FORM"},
    {"QUICKSTR.TXT", "QUICK START GUIDE"},
    {"PAYCYCLE.TXT", "THE PAY CYCLE STEP BY STEP"},
    {"TAXTABLE.TXT", "TAX TABLES AND STATE TAXES"},
    {"BACKUPS.TXT", "BACKUPS AND RESTORING FILES"},
    {"EXPORTS.TXT", "EXPORT FILE FORMATS"},
    {"WHATSNEW.TXT", "WHAT IS NEW IN RELEASE 3.10"},
    {"LICENCE.TXT", "LICENCE AND SHAREWARE TERMS"},
};

constexpr std::size_t kMaxLine = 79;          // no row wraps on screen or paper
constexpr std::size_t kOrderFormBuffer = 8192;  // install reads this much
constexpr std::size_t kStampOffset = 53;
constexpr std::string_view kPlaceholder = "183-???";

// False when the file cannot be opened; the caller reports it as missing.
bool ReadWhole(const std::string& name, std::string& bytes) {
  std::ifstream in(std::string(DOCS_DIR) + "/" + name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

TEST(DocsTest, EveryFileIsDosTextOfShortPrintableLines) {
  for (const Document& doc : kDocuments) {
    SCOPED_TRACE(doc.file);
    std::string text;
    ASSERT_TRUE(ReadWhole(doc.file, text)) << "missing";
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - std::min<std::size_t>(2, text.size())), "\r\n")
        << "last line must end with CR LF";

    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n')
            << "line " << line << ": CR without LF";
        EXPECT_LE(i - start, kMaxLine) << "line " << line << " too long";
        ++i;
        ++line;
        start = i + 1;
      } else {
        ASSERT_TRUE(c >= 32 && c <= 126)
            << "line " << line << ", column " << i - start + 1
            << ": byte " << static_cast<int>(c) << " is not printable ASCII";
      }
    }
  }
}

TEST(DocsTest, FirstHeadingIsTheListCaption) {
  for (const Document& doc : kDocuments) {
    SCOPED_TRACE(doc.file);
    std::string text;
    ASSERT_TRUE(ReadWhole(doc.file, text)) << "missing";
    const std::string first = text.substr(0, text.find("\r\n"));
    EXPECT_EQ(first.rfind(doc.caption, 0), 0u) << "first line: " << first;
  }
}

TEST(DocsTest, OrderFormFitsTheStampBufferWithPlaceholderAtStampOffset) {
  std::string form;
  ASSERT_TRUE(ReadWhole("ORDERFRM.TXT", form)) << "missing";
  EXPECT_LE(form.size(), kOrderFormBuffer);
  ASSERT_GE(form.size(), kStampOffset + kPlaceholder.size());
  EXPECT_EQ(form.substr(kStampOffset, kPlaceholder.size()), kPlaceholder)
      << "bytes 53-59 are where install writes the order code";
}

}  // namespace
