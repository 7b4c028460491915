// Fuzz target of the settings store's file reader: each input is the text of
// a store file. What the reader accepts must be written back into a text that
// it reads again to the same store, so that a value once stored is never lost
// or turned into a damaged file by the next save.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "win32/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    cad::registry::Store store;
    std::string error;
    if (!cad::registry::Parse(text, store, error)) {
        FUZZ_CHECK(error.compare(0, 5, "line ") == 0 || error.compare(0, 9, "the file ") == 0,
                   "a refused store file is refused with the place of the fault");
        return 0;
    }
    const std::string written = cad::registry::Serialize(store);
    cad::registry::Store again;
    FUZZ_CHECK(cad::registry::Parse(written, again, error), "a written store reads back");
    FUZZ_CHECK(again.keys.size() == store.keys.size(), "a written store keeps its keys");
    FUZZ_CHECK(cad::registry::Serialize(again) == written, "a written store reads back to the same values");
    return 0;
}
