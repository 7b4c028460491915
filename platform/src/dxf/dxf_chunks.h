#pragma once
// DXF formatted on every core. Work that falls into many independent
// chunks (runs of entities, the vertex list of a large mesh) is formatted in
// parallel, each chunk by a writer of its own of the file's format, and the
// chunks' bytes are handed over in chunk order, so the result is byte for byte
// what one writer would have written. Formatting numbers is most of the cost
// of an ASCII save, so a second core nearly halves it.
#include <cstddef>
#include <functional>
#include <string_view>

#include "cad/dxf_tagwriter.h"

namespace cad::dxf {

// FORMAT(i, out) writes chunk i to OUT (a writer of LIKE's format, made by
// LIKE.sameFormat); it answers false to stop there: no later chunk is handed
// over. EMIT(i, data) receives each chunk's bytes in order, on the calling
// thread. Answers the
// index of the chunk that stopped, or COUNT when all were handed over. With
// one core, or a single chunk, everything runs on the calling thread.
size_t FormatChunks(size_t count, const BufferedTagWriter& like, const std::function<bool(size_t, TagWriter&)>& format,
                    const std::function<void(size_t, std::string_view)>& emit);

}  // namespace cad::dxf
