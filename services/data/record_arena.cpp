#include "services/data/record_arena.h"

#include <algorithm>
#include <cstring>

namespace svc {

void RecordArena::Reset(std::uint32_t blockSize) {
    blockSize_ = std::max<std::uint32_t>(blockSize, 1);
    // About 1 MiB per chunk.
    perChunk_ = std::max<std::uint32_t>(1, (1u << 20) / blockSize_);
    usedInChunk_ = perChunk_;
    chunks_.clear();
    free_.clear();
}

std::uint8_t* RecordArena::Allocate() {
    std::uint8_t* block = AllocateRaw();
    std::memset(block, 0, blockSize_);
    return block;
}

std::uint8_t* RecordArena::AllocateRaw() {
    std::uint8_t* block;
    if (!free_.empty()) {
        block = free_.back();
        free_.pop_back();
    } else {
        if (usedInChunk_ == perChunk_) {
            chunks_.emplace_back(
                new std::uint8_t[static_cast<std::size_t>(perChunk_) * blockSize_]);
            usedInChunk_ = 0;
        }
        block = chunks_.back().get() + static_cast<std::size_t>(usedInChunk_++) * blockSize_;
    }
    return block;
}

void RecordArena::Free(std::uint8_t* block) {
    free_.push_back(block);
}

}  // namespace svc
