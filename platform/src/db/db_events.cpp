/*
 * Turns database calls into text events for the recorder, and drops them while recording is off or
 * a MuteEvents object is alive. The muting state is shared by the whole program.
 */
#include "db/db_events.h"

#include "common/recorder.h"

namespace cad::db {
namespace {
// A count, not a flag, so that MuteEvents objects can nest: with two alive, ending the inner one
// leaves 1 and events stay muted.
int g_muted = 0;
}

bool Recording() { return g_muted == 0 && cad::rec::On(); }

void Note(std::string event) {
    if (Recording()) cad::rec::Add(std::move(event));
}

void Note(std::string_view verb, const char* className) {
    if (!Recording()) return;
    std::string text(verb);
    text += ' ';
    text += className;
    cad::rec::Add(std::move(text));
}

void Note(std::string_view verb, const char* className, std::string_view detail) {
    if (!Recording()) return;
    std::string text(verb);
    text += ' ';
    text += className;
    text += ' ';
    text += detail;
    cad::rec::Add(std::move(text));
}

MuteEvents::MuteEvents() { ++g_muted; }
MuteEvents::~MuteEvents() { --g_muted; }

}  // namespace cad::db
