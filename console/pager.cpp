#include "console/pager.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "pc/keys.h"
#include "pc/pc.h"

namespace {

constexpr size_t kBlockSize = 32768;
// End passes the blocks it does not show in reads of this size.
constexpr size_t kScanSize = 1u << 20;
constexpr int kPageRows = 23;
constexpr int kRowWidth = 79;  // a line of n characters takes n div 79 + 1 rows
constexpr int kScreenColumns = 80;

using pc::ascii::kBel;
using pc::ascii::kBs;
using pc::ascii::kCr;
using pc::ascii::kLf;

constexpr const char* kHelpLine1 = " PgDn or + (Plus) or Enter = Next Screen     PgUp or - (Minus) = Prior Screen ";
constexpr const char* kHelpLine2 = " Home = Return to Start of File     End = Jump to End of File      Esc = QUIT ";

// Block records come from the heap in groups that double up to 2048
// records, so that the hundred thousand records of a document of gigabytes
// cost their own bytes and little more.
struct BlockGroup {
  BlockGroup* Previous;
  uint32_t Capacity;
  uint32_t Used;
};
constexpr uint32_t kFirstGroup = 8, kLargestGroup = 2048;
static_assert(sizeof(BlockGroup) % alignof(BlockRecord) == 0, "records follow the group header");

struct Pager {
  pc::File file;
  BlockGroup* group = nullptr;  // the newest group
  uint8_t* buffer = nullptr;
  size_t bytesRead = 0;
  BlockRecord* firstBlock = nullptr;
  BlockRecord* lastBlock = nullptr;
  BlockRecord* block = nullptr;  // the current block
  PageRecord* firstPage = nullptr;  // the page list of the current block
  PageRecord* lastPage = nullptr;
  PageRecord* page = nullptr;  // the current page
};

Pager P;

BlockRecord* RecordsOf(BlockGroup* g) { return reinterpret_cast<BlockRecord*>(g + 1); }

BlockRecord* NewBlock(int64_t start) {
  if (!P.group || P.group->Used == P.group->Capacity) {
    const uint32_t capacity = P.group ? std::min(2 * P.group->Capacity, kLargestGroup) : kFirstGroup;
    auto* g = static_cast<BlockGroup*>(pc::GetMem(sizeof(BlockGroup) + capacity * sizeof(BlockRecord)));
    *g = {P.group, capacity, 0};
    P.group = g;
  }
  BlockRecord* b = &RecordsOf(P.group)[P.group->Used++];
  *b = {start, 0, MoreFollows, nullptr, P.lastBlock};
  if (P.lastBlock) P.lastBlock->Next = b;
  else P.firstBlock = b;
  P.lastBlock = b;
  return b;
}

void AppendPage(size_t first, size_t length) {
  auto* p = static_cast<PageRecord*>(pc::GetMem(sizeof(PageRecord)));
  *p = {static_cast<uint16_t>(first), static_cast<uint16_t>(length), nullptr, P.lastPage};
  if (P.lastPage) P.lastPage->Next = p;
  else P.firstPage = p;
  P.lastPage = p;
}

void ReleasePages() {
  for (PageRecord* p = P.firstPage; p;) {
    PageRecord* next = p->Next;
    pc::FreeMem(p);
    p = next;
  }
  P.firstPage = P.lastPage = P.page = nullptr;
}

bool MovesTheCursor(uint8_t byte) { return byte == kCr || byte == kLf || byte == kBs || byte == kBel; }

// The position (from 0) of the first CR, LF, BS or BEL at or after `at`,
// or n.
size_t NextCursorControl(const uint8_t* buf, size_t at, size_t n) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr), lf = _mm_set1_epi8(kLf), bs = _mm_set1_epi8(kBs),
                bel = _mm_set1_epi8(kBel);
  for (; at + 16 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + at));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, bs), _mm_cmpeq_epi8(v, bel)));
    if (const int mask = _mm_movemask_epi8(hit)) return at + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; at < n; ++at)
    if (MovesTheCursor(buf[at])) return at;
  return n;
}

// A full block whose lines never add up to a page (bare LF line ends, a
// very long line): its pages close where the text, as the console writes
// it, fills 23 rows of the screen; failing that the block is one page.
// Positions count from 1; returns the new page start.
template <typename OnPage>
size_t ClosePagesByScreenRows(const uint8_t* buf, size_t n, size_t pageStart, OnPage&& page) {
  size_t col = 0, rows = 0;
  bool closed = false;
  size_t i = pageStart;  // the next byte
  auto close = [&] {
    page(pageStart, i - pageStart);
    pageStart = i;
    closed = true;
    col = rows = 0;
  };
  while (i <= n) {
    // Bytes that show as characters, up to the next that moves the cursor.
    size_t run = NextCursorControl(buf, i - 1, n) + 1 - i;
    while (run > 0) {
      const size_t toClose = (kPageRows - rows) * kScreenColumns - col;
      if (run < toClose) {
        col += run;
        rows += col / kScreenColumns;
        col %= kScreenColumns;
        i += run;
        break;
      }
      i += toClose;
      run -= toClose;
      close();
    }
    if (i > n) break;
    switch (buf[i - 1]) {
      case kCr: col = 0; break;
      case kLf: ++rows; break;
      case kBs: if (col > 0) --col; break;
      default: break;  // BEL
    }
    ++i;
    if (rows >= kPageRows) close();
  }
  if (!closed) {
    page(pageStart, n + 1 - pageStart);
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
  const __m128i cr = _mm_set1_epi8(kCr);
  auto part = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + at));
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))));
  };
  for (; p + 65 <= n; p += 64) {
    for (uint64_t crs = part(p) | part(p + 16) << 16 | part(p + 32) << 32 | part(p + 48) << 48; crs != 0;
         crs &= crs - 1) {
      const size_t at = p + static_cast<size_t>(__builtin_ctzll(crs));
      if (buf[at + 1] == kLf) atLineEnd(at + 1);
    }
  }
#endif
  for (; p + 1 < n; ++p)
    if (buf[p] == kCr && buf[p + 1] == kLf) atLineEnd(p + 1);
}

// The pages of the `n` bytes of a block, from its start: `page(first,
// length)` for each, positions from 1. A block that filled the buffer
// (`full`) leaves its unfinished last page to the next block. Returns the
// covered length.
template <typename OnPage>
size_t SplitIntoPages(const uint8_t* buf, size_t n, bool full, OnPage&& page) {
  size_t rows = 0, pageStart = 1, lineStart = 1;
  bool closed = false;
  ForEachLineEnd(buf, n, [&](size_t i) {
    const size_t length = i - lineStart;
    rows += length < kRowWidth ? 1 : length / kRowWidth + 1;
    lineStart = i + 2;
    if (rows >= kPageRows) {
      page(pageStart, i + 2 - pageStart);
      closed = true;
      rows = 0;
      pageStart = i + 2;
    }
  });
  if (!full && pageStart <= n) {
    page(pageStart, n + 1 - pageStart);
    pageStart = n + 1;
  }
  if (full && !closed) pageStart = ClosePagesByScreenRows(buf, n, pageStart, page);
  return pageStart - 1;
}

void LoadBlock() {
  BlockRecord* b = P.block;
  ReleasePages();
  b->State = MoreFollows;
  pc::Check(pc::Seek(P.file, b->StartOffset));
  pc::Check(pc::BlockRead(P.file, P.buffer, kBlockSize, &P.bytesRead));
  const size_t n = P.bytesRead;
  if (n < kBlockSize) b->State = LastBlock;
  if (n == 0) {
    b->State = EmptyRead;
    return;
  }
  b->CoveredLength = static_cast<uint16_t>(SplitIntoPages(P.buffer, n, b->State == MoreFollows, AppendPage));
  P.page = P.firstPage;
}

// The file ended right where the block before stopped: drop the empty
// block and stay with the one before, now known to be the last.
void DropEmptyLastBlock() {
  BlockRecord* empty = P.lastBlock;
  P.lastBlock = empty->Previous;
  P.lastBlock->Next = nullptr;
  if (empty == &RecordsOf(P.group)[P.group->Used - 1]) --P.group->Used;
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

// From the last block, known to be followed by more: appends the records
// of the full blocks that follow, reading ahead in big pieces and building
// no pages, then makes the block in which the file ends the current one,
// not yet loaded. Pre: the last block's covered length is known.
void PassFullBlocks() {
  uint8_t* scan = P.buffer;
  size_t scanSize = kBlockSize;
  if (pc::MaxAvail() >= kScanSize + 4 * kBlockSize) {  // room left for records
    scan = static_cast<uint8_t*>(pc::GetMem(kScanSize));
    scanSize = kScanSize;
  }
  int64_t start = P.lastBlock->StartOffset + P.lastBlock->CoveredLength;
  int64_t scanStart = start;  // the file offset of scan[0]
  size_t held = 0;            // bytes in `scan`
  bool endSeen = false;
  for (;;) {
    size_t at = static_cast<size_t>(start - scanStart);
    if (held - at < kBlockSize && !endSeen) {
      std::memmove(scan, scan + at, held - at);
      held -= at;
      scanStart = start;
      at = 0;
      size_t got = 0;
      pc::Check(pc::Seek(P.file, scanStart + static_cast<int64_t>(held)));
      pc::Check(pc::BlockRead(P.file, scan + held, scanSize - held, &got));
      endSeen = got < scanSize - held;
      held += got;
    }
    if (held - at < kBlockSize) break;
    BlockRecord* b = NewBlock(start);
    b->CoveredLength = static_cast<uint16_t>(SplitIntoPages(scan + at, kBlockSize, true, [](size_t, size_t) {}));
    start += b->CoveredLength;
  }
  if (scan != P.buffer) pc::FreeMem(scan);
  P.block = NewBlock(start);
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

// Every block is read once on the way; only the one in which the file ends
// is split into pages.
void LastPage() {
  if (P.block != P.lastBlock) {
    P.block = P.lastBlock;
    if (P.block->State != MoreFollows) LoadOrDropBlock();
  }
  if (P.block->State == MoreFollows) {
    PassFullBlocks();
    LoadOrDropBlock();
  }
  while (P.block->State == MoreFollows) LoadNextNewBlock();  // the file grew meanwhile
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

using pc::keys::CharOf;
using pc::keys::ScanOf;

struct PagerKey {
  bool extended;
  int16_t code;
  void (*move)();
};
// With Num Lock on, 7, 1, 9 and 3 sit on Home, End, PgUp and PgDn.
const PagerKey kPagerKeys[] = {
    {true, ScanOf(pc::keys::kPgDn), NextPage},  {false, '+', NextPage},
    {false, CharOf(pc::keys::kEnter), NextPage}, {false, '3', NextPage},
    {true, ScanOf(pc::keys::kPgUp), PriorPage}, {false, '-', PriorPage},
    {false, '9', PriorPage},                    {true, ScanOf(pc::keys::kHome), FirstPage},
    {false, '7', FirstPage},                    {true, ScanOf(pc::keys::kEnd), LastPage},
    {false, '1', LastPage},
};

void HandleKey() {
  for (const PagerKey& k : kPagerKeys)
    if (k.extended == ExtendedKey && k.code == LastKey) {
      k.move();
      return;
    }
  Buzz();
}

}  // namespace

void ShowTextFile(std::string_view name) {
  const std::string path = Cut(name, 79);
  P = Pager{};
  P.buffer = static_cast<uint8_t*>(pc::GetMem(kBlockSize));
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
      if (!ExtendedKey && LastKey == CharOf(pc::keys::kEsc)) break;
      HandleKey();
    }
  }
  SetColourScheme(background, secondary, primary);

  ReleasePages();
  for (BlockGroup* g = P.group; g;) {
    BlockGroup* previous = g->Previous;
    pc::FreeMem(g);
    g = previous;
  }
  pc::FreeMem(P.buffer);
  pc::Check(pc::Close(P.file));
  pc::SetFileMode(savedMode);
  P = Pager{};
}
