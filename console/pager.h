// The text file pager: any length of DOS text, a page at a time, read in
// blocks of 32768 bytes. End passes the blocks on its way in bigger reads
// and splits only the last one into pages.
#pragma once

#include <cstdint>
#include <string_view>

enum BlockState : uint8_t {
  MoreFollows = 0,  // the last read filled the buffer
  LastBlock = 1,    // the file ends in this block
  EmptyRead = 2,    // the read returned nothing
};

struct BlockRecord {
  int64_t StartOffset;     // 64-bit: documents may pass 4 GiB
  uint16_t CoveredLength;  // bytes of the block's complete pages
  BlockState State;
  BlockRecord* Next;
  BlockRecord* Previous;
};

struct PageRecord {
  uint16_t First;   // position in the read buffer, from 1
  uint16_t Length;  // bytes, the closing CR LF included
  PageRecord* Next;
  PageRecord* Previous;
};

// Shows `name` until Esc; the caller's colours and open mode come back and
// the screen is left clear.
void ShowTextFile(std::string_view name);
