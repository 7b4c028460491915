#pragma once
// What the drawing database tells the host's record of calls. Every event text
// is built only when recording is on, so a drawing of millions of entities
// pays one test per call.
#include <string>
#include <string_view>

namespace cad::db {

// True when events are recorded and the database is not building itself.
bool Recording();
void Note(std::string event);

// "verb Class" or "verb Class detail", built only when recording.
void Note(std::string_view verb, const char* className);
void Note(std::string_view verb, const char* className, std::string_view detail);

// While one exists, the database's own objects (tables, layer "0", the
// spaces) are made without events.
class MuteEvents {
public:
    MuteEvents();
    ~MuteEvents();
    MuteEvents(const MuteEvents&) = delete;
    MuteEvents& operator=(const MuteEvents&) = delete;
};

}  // namespace cad::db
