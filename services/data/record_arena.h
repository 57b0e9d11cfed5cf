// Fixed-size record blocks carved from large chunks: one allocation per chunk, not per
// record, and freed blocks are reused. Chunks grow geometrically, and the big ones ask the
// kernel for huge pages, so a table of a million records does not pay a page fault every
// few records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace svc {

class RecordArena {
  public:
    void Reset(std::uint32_t blockSize);  // drops every block
    std::uint8_t* Allocate();             // zero-filled
    std::uint8_t* AllocateRaw();          // contents undefined: the caller fills it
    void Free(std::uint8_t* block);
    std::uint32_t BlockSize() const { return blockSize_; }

  private:
    struct ChunkDeleter {
        void operator()(std::uint8_t* p) const;
    };
    using Chunk = std::unique_ptr<std::uint8_t[], ChunkDeleter>;
    void AddChunk();

    std::uint32_t blockSize_ = 1;
    std::size_t nextChunkBytes_ = 0;
    std::uint32_t perChunk_ = 0;
    std::uint32_t usedInChunk_ = 0;
    std::vector<Chunk> chunks_;
    std::vector<std::uint8_t*> free_;
};

}  // namespace svc
