/*
 * Runs the host's command loop over one source of input. RunCadhost starts the host, sets the
 * variables, loads the modules, and only then connects the input and lets a Session work through
 * it. The session handles ARX, DXFOUT, PNGOUT and QUIT itself and passes other words to the host
 * as commands. Text left on a command's line is queued in the LineInput, where the next prompt
 * finds it. Failures are reported and remembered but do not end the loop; they decide the exit
 * status at the end.
 */
#include "cadhost_session.h"

#include <cctype>
#include <ostream>

#include "cad/host.h"
#include "fileio/path_text.h"

namespace {

// Only a pair of quotes is removed. The size test keeps a single '"', which is both first and last
// character, as it is.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// MESSAGE with its control characters (a script's garbage quoted in it) shown
// as \xNN, so that a report cannot move the cursor or clear the terminal.
std::string Printable(const std::string& message) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (char ch : message) {
        const auto c = static_cast<unsigned char>(ch);
        // The unsigned value matters: bytes from 0x80 up, as in UTF-8 text, pass unchanged, where
        // a signed char would be negative and count as a control character. An escape (0x1b) comes
        // out as \x1b.
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

// Keeps references to the input and both streams, so these must outlive it.
class Session {
public:
    Session(LineInput& input, std::ostream& transcript, std::ostream& windows)
        : m_input(input), m_transcript(transcript), m_windows(windows) {}

    void fail(const std::string& message) {
        m_failed = true;
        // The transcript and the messages may share one terminal: flushing first keeps the message
        // behind the text that led to it.
        m_transcript.flush();
        std::string where = m_input.where();
        m_windows << "cadhost: " << (where.empty() ? "" : where + ": ") << Printable(message) << "\n";
        m_windows.flush();
    }

    // The next answer, with the prompt shown or echoed as the host does.
    std::optional<std::string> ask(const std::string& prompt) { return cad::host::ReadInput(prompt); }

    void arx() {
        std::optional<std::string> answer = ask("Enter an option [?/Load/Unload/Commands]: ");
        if (!answer) return;
        std::string option, rest;
        SplitFirstWord(*answer, option, rest);
        // Queued before the next prompt asks. For "ARX Load Morvane.arx", run() queues "Load
        // Morvane.arx", the option prompt takes it, and "Morvane.arx" is queued here for the file
        // prompt.
        if (!rest.empty()) m_input.pushAnswer(rest);
        std::string o = fileio::Lower(option);
        std::string error;
        if (o == "load" || o == "l") {
            std::optional<std::string> path = ask("Runtime extension file: ");
            if (path && !cad::host::LoadModule(Unquote(Trimmed(*path)), error)) fail(error);
        } else if (o == "unload" || o == "u") {
            std::optional<std::string> name = ask("Enter ARX/DBX file name to unload: ");
            if (name && !cad::host::UnloadModule(Unquote(Trimmed(*name)), error)) fail(error);
        } else if (o == "commands" || o == "c") {
            for (const std::string& c : cad::host::RegisteredCommands()) m_transcript << "  " << c << "\n";
            m_transcript.flush();
        } else if (o == "?") {
            for (const std::string& m : cad::host::LoadedModules()) m_transcript << "  " << m << "\n";
            m_transcript.flush();
        } else {
            // The rest of the line was meant for an option that does not exist; left in the queue,
            // it would be read as the next command.
            m_input.dropAnswers();
            fail("ARX has no option \"" + option + "\" (give ?, Load, Unload or Commands)");
        }
    }

    void dxfout() {
        std::optional<std::string> answer = ask("Enter file name: ");
        if (!answer) return;
        std::string path = Unquote(Trimmed(*answer));
        // Also true for an answer of just two quotes, which Unquote makes empty.
        if (path.empty()) {
            fail("DXFOUT needs a file name");
            return;
        }
        // "out" becomes out.dxf, while a name with an extension of its own, such as out.txt, is
        // kept.
        if (!fileio::HasExtension(path)) path += ".dxf";
        std::string error;
        // What the transcript holds comes first where the drawing goes to it too (/dev/stdout).
        m_transcript.flush();
        if (!cad::host::SaveDxf(path, error)) fail(error);
    }

    // PNGOUT: a picture of the drawing, of the size SCREENSIZE gives.
    void pngout() {
        std::optional<std::string> answer = ask("Enter file name: ");
        if (!answer) return;
        std::string path = Unquote(Trimmed(*answer));
        if (path.empty()) {
            fail("PNGOUT needs a file name");
            return;
        }
        if (!fileio::HasExtension(path)) path += ".png";
        std::string error;
        // As in dxfout(): the picture may go to the same place as the transcript, which must then
        // come first.
        m_transcript.flush();
        if (!cad::host::SavePng(path, error)) fail(error);
    }

    // Works through the input until QUIT or its end.
    void run() {
        for (;;) {
            std::optional<std::string> line = ask("Command: ");
            if (!line) return;
            std::string word, rest;
            SplitFirstWord(*line, word, rest);
            // On a terminal, blank lines do reach this loop, and the prompt is simply shown again.
            if (word.empty()) continue;
            if (!rest.empty()) m_input.pushAnswer(rest);
            std::string command = fileio::Lower(word);
            // One leading '_' or '.' is dropped for the comparisons below, so _QUIT and .quit both
            // end the session. RunCommand gets the word as it was typed.
            if (!command.empty() && (command[0] == '_' || command[0] == '.')) command.erase(0, 1);
            if (command == "quit" || command == "exit") return;
            if (command == "arx") {
                arx();
            } else if (command == "dxfout") {
                dxfout();
            } else if (command == "pngout") {
                pngout();
            } else {
                std::string error;
                if (!cad::host::RunCommand(word, error)) {
                    // The failed command may not have used its answers, and they must not be run
                    // as commands.
                    m_input.dropAnswers();
                    fail(error);
                }
            }
        }
    }

    void markFailed() { m_failed = true; }
    bool failed() const { return m_failed; }

private:
    // Strips blanks and tabs only. When a first such position exists, a last one does too, so only
    // b needs a test.
    static std::string Trimmed(const std::string& s) {
        size_t b = s.find_first_not_of(" \t");
        size_t e = s.find_last_not_of(" \t");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }

    LineInput& m_input;
    std::ostream& m_transcript;
    std::ostream& m_windows;
    bool m_failed = false;
};

}  // namespace

int RunCadhost(const CadhostOptions& options, LineInput& input, std::ostream& transcript, std::ostream& windows,
               std::ostream* progress) {
    cad::host::Options hostOptions;
    hostOptions.commandLine = &transcript;
    hostOptions.windows = &windows;
    hostOptions.echoPrompts = true;
    hostOptions.progress = progress;
    cad::host::Start(hostOptions);
    // Set before any module is loaded, so that a module finds the values in place. The first one
    // refused ends the run, with the host stopped again.
    for (const auto& [name, value] : options.variables) {
        std::string error;
        if (!cad::host::SetSysVar(name, value, error)) {
            cad::host::Stop();
            return cmdline::UsageError(kCadhostUsage, "--set " + name + ": " + error, windows);
        }
    }
    Session session(input, transcript, windows);
    // The callback refers to the local session, while the input belongs to the caller; it is
    // therefore taken off again before this function returns.
    input.onSkippedLine([&session](const std::string& problem) { session.fail(problem); });
    for (const std::string& module : options.modules) {
        std::string error;
        if (!cad::host::LoadModule(module, error)) {
            transcript.flush();
            // Written without fail(), which would name a line of the input although none has been
            // read yet. The remaining modules and the input are still worked through.
            windows << "cadhost: --load: " << error << "\n";
            windows.flush();
            session.markFailed();
        }
    }
    cad::host::SetInput(&input);
    session.run();
    cad::host::SetInput(nullptr);
    input.onSkippedLine(nullptr);
    // Fetched while the host still runs. A count above 0 makes the exit status 1 even if the
    // session itself saw no failure.
    int rejected = cad::host::RejectedInputLines();
    cad::host::Stop();
    return session.failed() || rejected > 0 ? 1 : 0;
}
