#include "console/pager.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "pc/pc.h"

namespace {

constexpr size_t kBlockSize = 32768;
constexpr int kPageRows = 23;
constexpr int kRowWidth = 79;  // a line of n characters takes n div 79 + 1 rows
// A block never holds more pages than this: each closes after 23 rows and a
// row takes at least one byte.
constexpr int kMaxPages = kBlockSize / kPageRows + 2;

constexpr const char* kHelpLine1 = " PgDn or + (Plus) or Enter = Next Screen     PgUp or - (Minus) = Prior Screen ";
constexpr const char* kHelpLine2 = " Home = Return to Start of File     End = Jump to End of File      Esc = QUIT ";

struct Pager {
  pc::File file;
  uint8_t* buffer = nullptr;
  size_t bytesRead = 0;
  BlockRecord* firstBlock = nullptr;
  BlockRecord* lastBlock = nullptr;
  BlockRecord* block = nullptr;  // the current block
  // The page list of the current block, its records kept in one pool that
  // every load empties.
  PageRecord* pool = nullptr;
  int pagesUsed = 0;
  PageRecord* firstPage = nullptr;
  PageRecord* lastPage = nullptr;
  PageRecord* page = nullptr;  // the current page
};

Pager P;

BlockRecord* NewBlock(uint32_t start) {
  auto* b = static_cast<BlockRecord*>(pc::GetMem(sizeof(BlockRecord)));
  *b = {start, 0, MoreFollows, nullptr, P.lastBlock};
  if (P.lastBlock) P.lastBlock->Next = b;
  else P.firstBlock = b;
  P.lastBlock = b;
  return b;
}

void AppendPage(size_t first, size_t length) {
  PageRecord* p = &P.pool[P.pagesUsed++];
  *p = {static_cast<uint16_t>(first), static_cast<uint16_t>(length), nullptr, P.lastPage};
  if (P.lastPage) P.lastPage->Next = p;
  else P.firstPage = p;
  P.lastPage = p;
}

// A full block whose lines never add up to a page (bare LF line ends, a
// very long line): its pages close where the text, as the console writes
// it, fills 23 rows of the screen; failing that the block is one page.
size_t ClosePagesByScreenRows(size_t pageStart) {
  const uint8_t* buf = P.buffer;
  const size_t n = P.bytesRead;
  int col = 0, rows = 0;
  for (size_t i = pageStart; i <= n; ++i) {
    switch (buf[i - 1]) {
      case 13: col = 0; break;
      case 10: ++rows; break;
      case 8: if (col > 0) --col; break;
      case 7: break;
      default:
        if (++col == 80) {
          col = 0;
          ++rows;
        }
    }
    if (rows >= kPageRows) {
      AppendPage(pageStart, i + 1 - pageStart);
      pageStart = i + 1;
      col = rows = 0;
    }
  }
  if (P.pagesUsed == 0) {
    AppendPage(pageStart, n + 1 - pageStart);
    pageStart = n + 1;
  }
  return pageStart;
}

// Calls `atLineEnd(i)` for every CR LF of the first `n` bytes, i the CR's
// position counted from 1. Where the processor can, CRs are found sixty-four
// bytes at a time.
template <typename F>
void ForEachLineEnd(const uint8_t* buf, size_t n, F&& atLineEnd) {
  size_t p = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  auto part = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + at));
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))));
  };
  for (; p + 65 <= n; p += 64) {
    for (uint64_t crs = part(p) | part(p + 16) << 16 | part(p + 32) << 32 | part(p + 48) << 48; crs != 0;
         crs &= crs - 1) {
      const size_t at = p + static_cast<size_t>(__builtin_ctzll(crs));
      if (buf[at + 1] == '\n') atLineEnd(at + 1);
    }
  }
#endif
  for (; p + 1 < n; ++p)
    if (buf[p] == '\r' && buf[p + 1] == '\n') atLineEnd(p + 1);
}

void LoadBlock() {
  BlockRecord* b = P.block;
  P.pagesUsed = 0;
  P.firstPage = P.lastPage = P.page = nullptr;
  b->State = MoreFollows;
  pc::Check(pc::Seek(P.file, b->StartOffset));
  pc::Check(pc::BlockRead(P.file, P.buffer, kBlockSize, &P.bytesRead));
  const size_t n = P.bytesRead;
  if (n < kBlockSize) b->State = LastBlock;
  if (n == 0) {
    b->State = EmptyRead;
    return;
  }
  // Positions count from 1; a line ends with CR LF.
  int rows = 0;
  size_t pageStart = 1, lineStart = 1;
  ForEachLineEnd(P.buffer, n, [&](size_t i) {
    const size_t length = i - lineStart;
    rows += length < kRowWidth ? 1 : static_cast<int>(length / kRowWidth) + 1;
    lineStart = i + 2;
    if (rows >= kPageRows) {
      AppendPage(pageStart, i + 2 - pageStart);
      rows = 0;
      pageStart = i + 2;
    }
  });
  if (b->State != MoreFollows && pageStart <= n) {
    AppendPage(pageStart, n + 1 - pageStart);
    pageStart = n + 1;
  }
  if (b->State == MoreFollows && P.pagesUsed == 0) pageStart = ClosePagesByScreenRows(pageStart);
  b->CoveredLength = static_cast<uint16_t>(pageStart - 1);
  P.page = P.firstPage;
}

// The file ended right where the block before stopped: drop the empty
// block and stay with the one before, now known to be the last.
void DropEmptyLastBlock() {
  BlockRecord* empty = P.lastBlock;
  P.lastBlock = empty->Previous;
  P.lastBlock->Next = nullptr;
  pc::FreeMem(empty);
  P.block = P.lastBlock;
  LoadBlock();
  P.block->State = LastBlock;
  P.page = P.lastPage;
}

// Loads the current block; one that reads nothing goes again.
void LoadOrDropBlock() {
  LoadBlock();
  if (P.block->State == EmptyRead) DropEmptyLastBlock();
}

// Appends the block after the last one and loads it.
void LoadNextNewBlock() {
  P.block = NewBlock(P.lastBlock->StartOffset + P.lastBlock->CoveredLength);
  LoadOrDropBlock();
}

void NextPage() {
  if (P.page && P.page->Next) {
    P.page = P.page->Next;
  } else if (P.block->Next) {
    P.block = P.block->Next;
    LoadOrDropBlock();
  } else if (P.block->State == MoreFollows) {
    LoadNextNewBlock();
  }
}

void PriorPage() {
  if (P.page && P.page->Previous) {
    P.page = P.page->Previous;
  } else if (P.block->Previous) {
    P.block = P.block->Previous;
    LoadBlock();
    P.page = P.lastPage;
  }
}

void FirstPage() {
  if (P.block == P.firstBlock) {
    P.page = P.firstPage;
  } else {
    P.block = P.firstBlock;
    LoadBlock();
  }
}

void LastPage() {
  if (P.block != P.lastBlock) {
    P.block = P.lastBlock;
    LoadOrDropBlock();
  }
  while (P.block->State == MoreFollows) LoadNextNewBlock();
  P.page = P.lastPage;
}

void ShowPage() {
  pc::ClrScr();
  ReverseColours();
  pc::GotoXY(2, 24);
  pc::Write(kHelpLine1);
  pc::GotoXY(2, 25);
  pc::Write(kHelpLine2);
  NormalColours();
  pc::GotoXY(1, 1);
  if (P.page) pc::Write({reinterpret_cast<const char*>(P.buffer) + P.page->First - 1, P.page->Length});
}

void HandleKey() {
  const bool ext = ExtendedKey;
  const int code = LastKey;
  if ((ext && code == 81) || (!ext && (code == 43 || code == 13 || code == 51))) NextPage();
  else if ((ext && code == 73) || (!ext && (code == 45 || code == 57))) PriorPage();
  else if ((ext && code == 71) || (!ext && code == 55)) FirstPage();
  else if ((ext && code == 79) || (!ext && code == 49)) LastPage();
  else Buzz();
}

}  // namespace

void ShowTextFile(std::string_view name) {
  const std::string path = Cut(name, 79);
  P = Pager{};
  P.buffer = static_cast<uint8_t*>(pc::GetMem(kBlockSize));
  P.pool = static_cast<PageRecord*>(pc::GetMem(kMaxPages * sizeof(PageRecord)));
  const int savedMode = pc::FileMode();
  pc::SetFileMode(pc::kReadOnly);
  pc::Assign(P.file, path);
  pc::Check(pc::Reset(P.file, 1));
  P.block = NewBlock(0);

  const uint8_t background = ColourScheme.SchemeBackground, secondary = ColourScheme.SchemeSecondary,
                primary = ColourScheme.SchemePrimary;
  SetColourScheme(0, 7, 15);
  int64_t size = 0;
  pc::Check(pc::FileSize(P.file, &size));
  if (size > 0) {
    pc::WriteLn("Please Wait a moment while the file is loaded ....");
    LoadBlock();
    FullWindow();
    SecondaryText();
    for (;;) {
      ShowPage();
      LastKey = ReadKeyCode(ExtendedKey);
      if (!ExtendedKey && LastKey == 27) break;
      HandleKey();
    }
  }
  SetColourScheme(background, secondary, primary);

  for (BlockRecord* b = P.firstBlock; b;) {
    BlockRecord* next = b->Next;
    pc::FreeMem(b);
    b = next;
  }
  pc::FreeMem(P.pool);
  pc::FreeMem(P.buffer);
  pc::Check(pc::Close(P.file));
  pc::SetFileMode(savedMode);
  P = Pager{};
}
