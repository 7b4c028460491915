#pragma once
// console/: the host's console: command-line transcript, windows stream, input, progress meter, stage times.
// The host's user interface: the command-line transcript, the windows stream
// (message boxes, dialogs), and where answers to prompts come from.
#include <optional>
#include <ostream>
#include <string>

#include "cad/host.h"

namespace cad::ui {

enum class Surface { CommandLine, Windows };

// Takes the streams and echo setting of a starting host.
void Configure(const host::Options& options);
// Forgets the transcript, the answers, the input and the rejected lines.
void ResetIo();

std::ostream& CommandLineStream();
std::ostream& WindowsStream();
bool EchoPrompts();

// Writes TEXT to the command line (as UTF-8) and keeps it for CommandLine().
void WriteCommandLine(const std::wstring& text);
// Writes UTF8 to the windows stream, after what the command line holds.
void WriteWindows(const std::string& utf8);
// The host's own remarks: part of the transcript when the host echoes its
// prompts (a console), otherwise on the windows stream, so that a transcript
// without prompts holds only what modules print.
void WriteHostRemark(const std::wstring& text);

// True when a person answers at a terminal.
bool Interactive();
// The next answer for PROMPT, or nothing at the end of input (or without any
// input). On a terminal the prompt is shown on SURFACE first; otherwise, when
// the host echoes, prompt and answer are written to the command line (nothing
// at the end of input).
std::optional<std::string> Ask(const std::string& prompt, Surface surface);
// Where the last answer came from ("build.scr line 12"), or empty.
std::string Where();
// Reports an answer the host could not use, with where it came from, and
// counts it.
void Reject(const std::string& message);
int RejectedCount();

}  // namespace cad::ui
