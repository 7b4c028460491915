#pragma once
// DXF text formatted on every core. Work that falls into many independent
// chunks (runs of entities, the vertex list of a large mesh) is formatted in
// parallel, each chunk by a text writer of its own, and the chunks' text is
// handed over in chunk order, so the result is byte for byte what one writer
// would have written. Formatting numbers is most of the cost of a save, so a
// second core nearly halves it.
#include <cstddef>
#include <functional>
#include <string_view>

#include "cad/dxf_tagwriter.h"

namespace cad::dxf {

// FORMAT(i, out) writes chunk i to OUT (a text writer of PRECISION); it
// answers false to stop there: no later chunk is handed over. EMIT(i, text)
// receives each chunk's text in order, on the calling thread. Answers the
// index of the chunk that stopped, or COUNT when all were handed over. With
// one core, or a single chunk, everything runs on the calling thread.
size_t FormatChunks(size_t count, int precision, const std::function<bool(size_t, TagWriter&)>& format,
                    const std::function<void(size_t, std::string_view)>& emit);

}  // namespace cad::dxf
